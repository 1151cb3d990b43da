/*
 * Forwards the static position query to the NavigationWorld of whichever engine is current when
 * called.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/nav/navigation_world.h"

namespace platform {

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) {
  return Engine::Current().System<NavigationWorld>().SamplePosition(point, maxDistance);
}

}  // namespace platform
