#include "platform/nav/walkable_box.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace platform {

void CollectWalkableBoxes(const Engine& engine, int layer, std::vector<WalkableBox>& out) {
  out.clear();
  for (const SceneObject* obj : engine.objects()) {
    if (obj->layer() != layer || !obj->activeInHierarchy()) continue;
    for (const auto& c : obj->components()) {
      const BoxCollider* box = ComponentAs<BoxCollider>(c.get());
      // Geometry counts from the moment its object is in the scene, woken or not: a level's
      // start-up builds the mesh while the rest of the scene is still waking.
      if (!box || !box->enabled() || !obj->inScene()) continue;
      const Mat4 local = glm::scale(glm::translate(Mat4(1.0f), box->center()), box->size());
      out.push_back({obj->transform().localToWorldMatrix() * local});
    }
  }
}

}  // namespace platform
