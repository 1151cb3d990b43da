#pragma once
/// A collectible thrown into the air that freezes after a while and reports back to its
/// thrower, which flies it to the coin counter and gives it back to the jewel pool.

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/physics/rigid_body.h"

namespace game {

class Jewel;
using JewelEvent = platform::Event<Jewel&>;

class Jewel final : public platform::ComponentOf<Jewel> {
 public:
  platform::Ref<platform::RigidBody> rb;
  JewelEvent returnEvent;  ///< the thrower replaces its listeners before each throw

  /// Makes the body dynamic, applies `force` as an impulse with a spin, and starts the timer.
  void Throw(platform::Vec3 force);

  void Awake() override { rb = gameObject().GetComponent<platform::RigidBody>(); }

 private:
  platform::Task Return();
};

}  // namespace game
