/*
 * Keeps a component list per queried class, so that a repeated scene-wide query need not walk
 * every object. Of builds a list on the first ask; Join and Attached then append to it, or
 * Attached marks it stale and the next Of refills it. Both colliders_ and the exact_ cache refer
 * to lists by position in lists_, so Clear resets all three together.
 */
#include "platform/core/component_index.h"

#include <cstdint>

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
  // Growing lists_ can move its elements, so a reference returned earlier lasts at most until a
  // new class is asked for.
  List& list = lists_.emplace_back(List{&type, colliders, false, {}});
  const int index = static_cast<int>(lists_.size()) - 1;
  if (colliders) {
    colliders_ = index;
  } else if (ExactList& slot = ExactSlotOf(type); slot.type == &type) {
    // A cached -1 left here would hide the new list from Join and Attached.
    slot.list = index;  // remembered as having none
  }
  Fill(list, objects);
  return list.components;
}

void ComponentIndex::Clear() {
  lists_.clear();
  colliders_ = -1;
  exact_.fill(ExactList{});
}

// With an alignment of 8, records 1024 bytes apart share one of the 128 slots; ExactListOf then
// rescans lists_.
ComponentIndex::ExactList& ComponentIndex::ExactSlotOf(const std::type_info& type) {
  // Type records are at least pointer-aligned: the low bits say nothing.
  return exact_[(reinterpret_cast<std::uintptr_t>(&type) / alignof(std::type_info)) % kExactSlots];
}

int ComponentIndex::ExactListOf(const std::type_info& type) {
  ExactList& slot = ExactSlotOf(type);
  if (slot.type != &type) {
    slot.type = &type;
    slot.list = -1;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      if (!lists_[i].colliders && lists_[i].type == &type) slot.list = static_cast<int>(i);
    }
  }
  return slot.list;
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
    // A collider of a listed final class enters both lists, but neither twice, as ExactListOf
    // passes over the colliders' list.
    if (const int exact = ExactListOf(typeid(c)); exact >= 0) lists_[exact].components.push_back(&c);
    if (colliders_ >= 0 && c.isCollider()) lists_[colliders_].components.push_back(&c);
  }
}

void ComponentIndex::Attached(Component& c, bool newest) {
  for (const int i : {ExactListOf(typeid(c)), c.isCollider() ? colliders_ : -1}) {
    if (i < 0) continue;
    if (newest) {
      lists_[i].components.push_back(&c);
    } else {
      lists_[i].stale = true;  // an older object's new component: rare enough to look again
    }
  }
}

void ComponentIndex::Purge() {
  for (List& list : lists_) {
    // Reads through each component to its owner, so both must still be allocated.
    std::erase_if(list.components, [](const Component* c) { return c->removed_ || c->owner_->removed_; });
  }
}

}  // namespace platform
