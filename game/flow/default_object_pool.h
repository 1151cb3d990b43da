#pragma once
/// A fixed stock of ready-made copies of one template, handed out and taken back instead of
/// being created and destroyed during play.

#include "platform/core/engine.h"
#include "platform/core/ring_queue.h"

namespace game {

/// The most copies one pool may hold: many times what a level uses (the engine is measured with
/// crowds of 1200), and little enough that a mistyped capacity cannot take the device's memory.
inline constexpr int kMaxPoolCapacity = 2000;

/// Its own object is the parent of every waiting copy.
class DefaultObjectPool final : public platform::ComponentOf<DefaultObjectPool> {
 public:
  int poolCapacity = 0;                                             ///< copies made by each InitPool
  platform::Template objectToPool;                                  ///< the template copied
  platform::RingQueue<platform::Ref<platform::SceneObject>> queue;  ///< waiting copies, oldest first

  /// Makes `poolCapacity` more inactive copies, waiting in the pool.
  void InitPool();
  /// The oldest waiting copy, activated; null when none is waiting.
  platform::SceneObject* Take();
  /// Takes a copy back: inactive, under the pool, scale 1, canvas-group alpha 1.
  void Return(platform::SceneObject& go);
  /// Copies now, outside the scene, what the next scene's InitPool of this pool would have to
  /// make: as many as it will not find waiting untouched (see Engine::PrepareCopy). For frames
  /// with time to spare, such as the end screen's.
  void PrepareNextFill() const;
  /// Lets go of the waiting copies (see GameManager::OnDestroy).
  void OnDestroy() override { queue.clear(); }

  void VisitFields(platform::FieldVisitor& v) override {
    v.Field("poolCapacity", poolCapacity, platform::InRange(0, kMaxPoolCapacity));
    v.Field("objectToPool", objectToPool, platform::kRequired);
  }
};

}  // namespace game
