// Whether the pointer is over the HUD: only elements on the "UI" layer count, so a hit on
// another layer (a world-space label, say) lets the tap through to the game.

#include "game/ui/ui_manager.h"

#include "platform/core/layers.h"
#include "platform/input/input.h"

namespace game {

namespace {

const platform::RaycastResult* FirstOnUiLayer(const std::vector<platform::RaycastResult>& hits) {
  const int uiLayer = platform::Layers::NameToLayer("UI");
  for (const platform::RaycastResult& hit : hits) {
    if (hit.layer == uiLayer) return &hit;
  }
  return nullptr;
}

}  // namespace

std::vector<platform::RaycastResult> UIManager::GetEventSystemRaycastResults() {
  std::vector<platform::RaycastResult> hits;
  platform::EventSystem::current().RaycastAll(platform::Input::pointerPosition(), hits);
  return hits;
}

bool UIManager::IsPointerOverUIElement(const std::vector<platform::RaycastResult>& eventSystemRaysastResults) {
  return FirstOnUiLayer(eventSystemRaysastResults) != nullptr;
}

bool UIManager::IsPointerOverUIElement() { return IsPointerOverUIElement(GetEventSystemRaycastResults()); }

platform::SceneObject* UIManager::GetObjectOverUIElement() {
  const std::vector<platform::RaycastResult> hits = GetEventSystemRaycastResults();
  const platform::RaycastResult* hit = FirstOnUiLayer(hits);
  return hit ? hit->gameObject.Get() : nullptr;
}

}  // namespace game
