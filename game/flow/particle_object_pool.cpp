/*
 * Keeps a queue of inactive particle effects and lends them out one at a time. A refill copies the
 * template, subscribes to each copy's completion event and parks it; a spawn takes the effect at
 * the front, places, activates and plays it. The effect's own update watches its particle system
 * and, once that has died, fires the event that puts the effect at the back of the queue.
 */
#include "game/flow/particle_object_pool.h"

#include <algorithm>

namespace game {

using platform::Rgba;
using platform::Rgba8;
using platform::Vec3;

void PooledParticle::Awake() {
  // Awake runs as the copy is made, so this is the scale the template gave it.
  originalScale = transform().localScale();
}

void PooledParticle::Start() { ps = gameObject().GetComponent<platform::ParticleSystem>(); }

void PooledParticle::Update() {
  if (ps && !ps->IsAlive()) onCompleteEvent.Invoke(*this);
}

void ParticleObjectPool::Refill() {
  if (!cubePrefab) return;
  // Only waiting effects count: a capacity of 10 with 7 waiting makes 3 copies, and a result of
  // zero or less makes none.
  const int n = capacity - static_cast<int>(pool.size());
  // Every effect can come back without the queue growing.
  pool.reserve(pool.size() + static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    platform::SceneObject& copy = gameObject().engine().Instantiate(cubePrefab);
    auto* effect = copy.GetComponent<PooledParticle>();
    if (!effect) {
      gameObject().engine().log().Write(platform::LogLevel::Error,
                                        "particle pool: template '" + cubePrefab.root->name() + "' has no PooledParticle");
      // Further copies of the same template would fail the same way, so the first failure ends the
      // refill.
      gameObject().engine().Destroy(copy);
      return;
    }
    effect->onCompleteEvent.AddListener([this](PooledParticle& done) { Put(done); });
    copy.SetActive(false);
    pool.emplace_back(effect);
    copy.transform().SetParent(&transform(), true);
  }
}

PooledParticle* ParticleObjectPool::Next() {
  // References whose effect no longer exists come back null and are dropped here until a live one
  // turns up.
  while (!pool.empty()) {
    PooledParticle* effect = pool.front().Get();
    pool.pop_front();
    if (effect) return effect;
  }
  return nullptr;
}

namespace {
Rgba ToFloat(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
}  // namespace

void ParticleObjectPool::Spawn(Vec3 position, Rgba8 startColor, Rgba8 endColor, bool scale, float scaleFactor) {
  PooledParticle* effect = Next();
  if (!effect) return;
  if (auto* ps = effect->gameObject().GetComponent<platform::ParticleSystem>()) {
    ps->SetStartColorRandomBetween(ToFloat(startColor), ToFloat(endColor));
  }
  Play(*effect, position, scale, scaleFactor);
}

void ParticleObjectPool::Spawn(Vec3 position, bool scale, float scaleFactor) {
  PooledParticle* effect = Next();
  if (!effect) return;
  Play(*effect, position, scale, scaleFactor);
}

void ParticleObjectPool::Play(PooledParticle& effect, Vec3 position, bool scale, float scaleFactor) {
  effect.transform().SetPosition(position);
  effect.gameObject().SetActive(true);
  // Scales from the recorded size, not the current one, so factors never pile up across uses: 2 at
  // a factor of 1.5 gives 3 each time.
  if (scale) effect.transform().SetLocalScale(effect.originalScale * scaleFactor);
  if (auto* ps = effect.gameObject().GetComponent<platform::ParticleSystem>()) ps->Play();
}

void ParticleObjectPool::Put(PooledParticle& pooledParticle) {
  pool.emplace_back(&pooledParticle);
  pooledParticle.transform().SetLocalScale(pooledParticle.originalScale);
  pooledParticle.gameObject().SetActive(false);
}

}  // namespace game
