/*
 * Sinks the tower over several frames while throwing pooled blocks, then releases the jewels.
 * PushDown starts the task and at once locks the camera height, plays the sound and fills the
 * progress bar, so none of these wait for the sinking to end.
 */
#include "game/opponents/enemy_tower.h"

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/camera/racer_camera.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/physics/rigid_body.h"

namespace game {

using platform::Vec3;

void EnemyTower::PushDown() {
  // The leader rides the tower down into the hull; the camera keeps its height to watch it sink
  // instead of following him under the deck.
  if (RacerCamera* rig = GameManager::RacerCamera()) rig->lockYPosition = true;
  StartTask(ThrowBlocks(0.5f));
  GameAudio::Of().BossFlying();
  if (UIManager* ui = GameManager::UI()) ui->UpdateProgress(1);
}

platform::Task EnemyTower::ThrowBlocks(float duration) {
  // Taken before the tower moves, so blocks and jewels keep coming from one unit above its
  // starting place.
  const Vec3 pos = transform().position() + Vec3(0, 1, 0);
  const float from = transform().localPosition().y;
  const float to = sinkTo;
  for (float time = 0; time < duration;) {
    time += platform::Time::deltaTime();
    const Vec3 p = transform().localPosition();
    // The clamp makes the last step land exactly on the target height: with frames of 0.2 seconds
    // the fractions are 0.4, 0.8 and 1. Re-reading x and z each frame keeps any sideways movement
    // made elsewhere.
    transform().SetLocalPosition({p.x, from + (to - from) * std::min(1.0f, time / duration), p.z});
    GenerateBlocks(3, pos);
    co_await platform::NextFrame();
  }
  GameManager::ThrowJewels(15, pos);
}

void EnemyTower::GenerateBlocks(int count, Vec3 pos) {
  DefaultObjectPool* pool = GameManager::TowerBlockPool();
  platform::Rng& rng = gameObject().engine().random();
  for (int i = 0; i < count; ++i) {
    platform::SceneObject* block = pool ? pool->Take() : nullptr;
    // A missing pool or an empty take means fewer blocks, never a failed sink.
    if (!block) continue;
    const Vec3 scatter = rng.InsideUnitSphere();
    block->transform().SetPosition(pos + scatter * rng.Range(-1.0f, 1.0f));
    if (auto* body = block->GetComponent<platform::RigidBody>()) {
      // A kinematic body ignores forces, so this comes before the impulse, which is 2 to 3 upward
      // and up to 2 either way along x and z.
      body->SetIsKinematic(false);
      const float a = rng.Range(2.0f, 3.0f);
      const float b = rng.Range(-2.0f, 2.0f);
      const float c = rng.Range(-2.0f, 2.0f);
      body->AddForce(Vec3(0, a, 0) + Vec3(b, 0, 0) + Vec3(0, 0, c), platform::ForceMode::Impulse);
    }
  }
}

}  // namespace game
