/*
 * Applies the configured sorting order once at start; without a mesh renderer nothing happens.
 */
#include "game/opponents/set_sorting_order.h"

#include "platform/render/mesh_renderer.h"

namespace game {

void SetSortingOrder::Start() {
  if (auto* renderer = gameObject().GetComponent<platform::MeshRenderer>()) renderer->SetSortingOrder(sortingOrder);
}

}  // namespace game
