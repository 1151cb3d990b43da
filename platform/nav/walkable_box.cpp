#include "platform/nav/walkable_box.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace platform {

void CollectWalkableBoxes(const Engine& engine, std::uint32_t layerMask, std::vector<WalkableBox>& out) {
  out.clear();
  // Geometry counts from the moment its object is in the scene, woken or not: a level's
  // start-up builds the mesh while the rest of the scene is still waking.
  engine.ForEachObjectOfType<BoxCollider>([&](const BoxCollider& box) {
    const SceneObject& obj = box.gameObject();
    const int layer = obj.layer();
    const bool walkable = layer >= 0 && layer < Layers::kCount && (layerMask >> layer & 1u) != 0;
    if (!walkable || !box.enabled()) return;
    const Mat4 local = glm::scale(glm::translate(Mat4(1.0f), box.center()), box.size());
    out.push_back({obj.transform().localToWorldMatrix() * local});
  });
}

}  // namespace platform
