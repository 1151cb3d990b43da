#include "platform/core/component_index.h"

#include "platform/core/scene_object.h"

namespace platform {

bool ComponentIndex::List::Matches(const Component& c, const std::type_info& t) const {
  return colliders ? c.isCollider() : &t == type;
}

const std::vector<Component*>& ComponentIndex::Of(const std::type_info& type, bool colliders,
                                                  const std::vector<SceneObject*>& objects) {
  for (List& list : lists_) {
    if (list.type != &type) continue;
    if (list.stale) Fill(list, objects);
    return list.components;
  }
  List& list = lists_.emplace_back(List{&type, colliders, false, {}});
  Fill(list, objects);
  return list.components;
}

void ComponentIndex::Fill(List& list, const std::vector<SceneObject*>& objects) {
  list.components.clear();
  list.stale = false;
  for (const SceneObject* obj : objects) {
    for (const auto& owned : obj->components()) {
      Component& c = *owned;
      if (list.Matches(c, typeid(c))) list.components.push_back(&c);
    }
  }
}

void ComponentIndex::Join(const SceneObject& obj) {
  if (lists_.empty()) return;
  for (const auto& owned : obj.components()) {
    Component& c = *owned;
    const std::type_info& type = typeid(c);
    for (List& list : lists_) {
      if (list.Matches(c, type)) list.components.push_back(&c);
    }
  }
}

void ComponentIndex::Attached(Component& c, bool newest) {
  const std::type_info& type = typeid(c);
  for (List& list : lists_) {
    if (!list.Matches(c, type)) continue;
    if (newest) {
      list.components.push_back(&c);
    } else {
      list.stale = true;  // an older object's new component: rare enough to look again
    }
  }
}

void ComponentIndex::Purge() {
  for (List& list : lists_) {
    std::erase_if(list.components, [](const Component* c) { return c->removed_ || c->owner_->removed_; });
  }
}

}  // namespace platform
