/*
 * Launches a jewel and, 1.5 seconds later, hands it to its listeners.
 */
#include "game/crowd/jewel.h"

namespace game {

void Jewel::Throw(platform::Vec3 force) {
  if (platform::RigidBody* body = rb.Get()) {
    // A kinematic body ignores forces, so this must come first.
    body->SetIsKinematic(false);
    body->AddForce(force, platform::ForceMode::Impulse);
    body->AddTorque(platform::Vec3(0, 0, 10));  // a spin about the world z axis
  }
  StartTask(Return());
}

platform::Task Jewel::Return() {
  co_await platform::WaitSeconds(1.5);
  returnEvent.Invoke(*this);
  if (platform::RigidBody* body = rb.Get()) body->SetIsKinematic(true);
}

}  // namespace game
