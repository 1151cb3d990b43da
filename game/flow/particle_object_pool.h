#pragma once
/// A fixed stock of particle effects that give themselves back when they have finished.

#include "game/flow/default_object_pool.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/ring_queue.h"
#include "platform/render/particle_system.h"

namespace game {

/// Sits beside a particle effect on the root of each pooled copy and reports its end.
class PooledParticle final : public platform::ComponentOf<PooledParticle> {
 public:
  platform::Ref<platform::ParticleSystem> ps;        ///< the effect on the same object
  platform::Event<PooledParticle&> onCompleteEvent;  ///< called when the effect has finished
  platform::Vec3 originalScale{1, 1, 1};             ///< the local scale at creation

  void Awake() override;
  void Start() override;
  void Update() override;
};

/// Its own object is the parent of every effect.
class ParticleObjectPool final : public platform::ComponentOf<ParticleObjectPool> {
 public:
  platform::Template cubePrefab;  ///< the effect template, with a PooledParticle on its root
  int capacity = 0;
  platform::RingQueue<platform::Ref<PooledParticle>> pool;  ///< effects not playing, oldest first

  /// The same as Refill.
  void Init() { Refill(); }
  /// Tops the pool up to `capacity`.
  void Refill();
  /// Plays a waiting effect at `position`, each particle starting with its own colour between
  /// the two; with `scale`, at `scaleFactor` times its original scale. Nothing when none waits.
  void Spawn(platform::Vec3 position, platform::Rgba8 startColor, platform::Rgba8 endColor, bool scale, float scaleFactor);
  /// The same, keeping the colours the effect last had.
  void Spawn(platform::Vec3 position, bool scale, float scaleFactor);
  /// Takes a finished effect back.
  void Put(PooledParticle& pooledParticle);

  void VisitFields(platform::FieldVisitor& v) override {
    v.Field("cubePrefab", cubePrefab, platform::kRequired);
    v.Field("capacity", capacity, platform::InRange(0, kMaxPoolCapacity));
  }

 private:
  PooledParticle* Next();
  void Play(PooledParticle& effect, platform::Vec3 position, bool scale, float scaleFactor);
};

}  // namespace game
