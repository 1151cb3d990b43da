// The one list of the engine layer's loadable components; each layer adds its own line.

#include "platform/core/platform_components.h"

#include "platform/core/component_registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace platform {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<RigidBody>("RigidBody");
  registry.Register<NavMeshSurface>("NavMeshSurface");
  registry.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace platform
