/*
 * Forwards each static call to the PhysicsWorld of whichever engine is current at that moment,
 * keeping no state of its own.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

namespace platform {

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents) {
  return Engine::Current().System<PhysicsWorld>().OverlapBox(center, halfExtents);
}

void Physics::ReserveForScene() { Engine::Current().System<PhysicsWorld>().ReserveForScene(); }

// `found` is cleared first, so a rejected box, such as one with a negative half extent, leaves it
// empty.
void Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& found) {
  Engine::Current().System<PhysicsWorld>().OverlapBox(center, halfExtents, found);
}

Vec3 Physics::gravity() { return Engine::Current().System<PhysicsWorld>().gravity(); }

// A non-finite component is logged and the old gravity stays.
void Physics::SetGravity(const Vec3& gravity) { Engine::Current().System<PhysicsWorld>().SetGravity(gravity); }

}  // namespace platform
