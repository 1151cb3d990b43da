#include "platform/nav/walkable_box.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace platform {

void CollectWalkableBoxes(const Engine& engine, std::uint32_t layerMask, std::vector<WalkableBox>& out) {
  out.clear();
  for (const SceneObject* obj : engine.objects()) {
    const int layer = obj->layer();
    const bool walkable = layer >= 0 && layer < Layers::kCount && (layerMask >> layer & 1u) != 0;
    if (!walkable || !obj->activeInHierarchy()) continue;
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
