// The one list of the engine layer's loadable components; each layer adds its own line.

#include "platform/core/platform_components.h"

#include "platform/core/component_registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_mesh_generator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace platform {

// Each call ties a component type, given as the template argument, to the string it is registered
// under. The string is written out and not derived from the type, so renaming a class leaves its
// registered name unchanged until the literal is edited too. A new component needs its header
// included above as well as a line here.
void RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  // A default-constructed RigidBody is dynamic, weighs 1 kg and is at rest. Its VisitFields offers
  // four settings by name; the rest of its state, such as the spin cap and the velocities, is not
  // visited and starts from the in-class defaults.
  registry.Register<RigidBody>("RigidBody");
  registry.Register<NavMeshSurface>("NavMeshSurface");
  registry.Register<NavMeshAgent>("NavMeshAgent");
  registry.Register<Camera>("Camera");
  registry.Register<Light>("Light");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<Animator>("Animator");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<Spline>("Spline");
  registry.Register<SplineMeshGenerator>("SplineMeshGenerator");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<Slider>("Slider");
  registry.Register<Button>("Button");
}

}  // namespace platform
