#include "game/flow/default_object_pool.h"

#include <algorithm>

#include "platform/ui/canvas_group.h"

namespace game {

using platform::SceneObject;

void DefaultObjectPool::InitPool() {
  if (!objectToPool) return;
  // Every copy can come back without the queue growing.
  queue.reserve(queue.size() + static_cast<std::size_t>(poolCapacity));
  for (int i = 0; i < poolCapacity; ++i) {
    SceneObject& copy = gameObject().engine().InstantiateInactive(objectToPool);
    copy.transform().SetParent(&transform(), true);
    queue.emplace_back(&copy);
  }
}

void DefaultObjectPool::PrepareNextFill() const {
  if (!objectToPool) return;
  std::size_t untouched = 0;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    if (const SceneObject* copy = queue[i].Get(); copy && platform::Engine::IsSpare(*copy)) ++untouched;
  }
  const auto capacity = static_cast<std::size_t>(poolCapacity);
  gameObject().engine().PrepareUntilWaiting(objectToPool, capacity - std::min(capacity, untouched));
}

SceneObject* DefaultObjectPool::Take() {
  while (!queue.empty()) {
    SceneObject* go = queue.front().Get();
    queue.pop_front();
    // A copy destroyed while out (a scene change in the middle of a hand-out) is simply gone.
    if (!go) continue;
    go->SetActive(true);
    return go;
  }
  return nullptr;
}

void DefaultObjectPool::Return(SceneObject& go) {
  queue.emplace_back(&go);
  go.transform().SetParent(&transform(), true);
  go.transform().SetLocalScale({1, 1, 1});
  go.SetActive(false);
  // Copies without a canvas group have no alpha to reset; they come back all the same.
  if (auto* group = go.GetComponent<platform::CanvasGroup>()) group->SetAlpha(1);
}

}  // namespace game
