#include "platform/core/clone.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"

namespace platform {

namespace {

using Mapping = std::vector<std::pair<const Object*, Object*>>;

// What one copy has made so far: every original with its copy, and the copied components on
// their own, whose fields are the only ones that can hold references.
struct Copy {
  Mapping map;
  std::vector<Component*> components;
};

SceneObject& CopyNode(const SceneObject& src, Engine& engine, ObjectList& store, Copy& copy) {
  store.push_back(std::make_unique<SceneObject>(engine, src.name()));
  SceneObject& dst = *store.back();
  dst.SetTag(src.tag());
  dst.SetLayer(src.layer());
  dst.SetActive(src.activeSelf());
  Transform& t = dst.transform();
  const Transform& s = src.transform();
  t.SetLocalPosition(s.localPosition());
  t.SetLocalRotation(s.localRotation());
  t.SetLocalScale(s.localScale());
  copy.map.emplace_back(&src, &dst);
  copy.map.emplace_back(&s, &t);
  for (const auto& c : src.components()) {
    std::unique_ptr<Component> component = c->Clone();
    copy.map.emplace_back(c.get(), component.get());
    copy.components.push_back(component.get());
    dst.AddComponent(std::move(component));
  }
  for (const Transform* child : s.children()) {
    SceneObject& childCopy = CopyNode(child->gameObject(), engine, store, copy);
    childCopy.transform().SetParent(&t, false);
  }
  return dst;
}

// Points declared references at the copies of their targets.
class Remapper final : public FieldVisitor {
 public:
  explicit Remapper(const Mapping& sorted) : map_(sorted) {}
  void Visit(const char*, const FieldRef& field) override { Remap(field); }

 private:
  void Remap(const FieldRef& field) {
    if (field.kind == FieldKind::List) {
      const std::size_t n = field.list->size(field.ptr);
      for (std::size_t i = 0; i < n; ++i) Remap(field.list->element(field.ptr, i));
      return;
    }
    if (field.kind == FieldKind::Record) {
      field.record->visit(field.ptr, *this);
      return;
    }
    if (field.kind != FieldKind::Ref) return;
    const Object* target = field.ref->get(field.ptr);
    if (!target) return;
    const auto it = std::lower_bound(map_.begin(), map_.end(), target,
                                     [](const auto& entry, const Object* key) { return entry.first < key; });
    if (it != map_.end() && it->first == target) field.ref->assignExact(field.ptr, it->second);
  }
  const Mapping& map_;
};

}  // namespace

namespace {
void RemapAll(Copy& copy) {
  std::sort(copy.map.begin(), copy.map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Remapper remap(copy.map);
  for (Component* c : copy.components) c->VisitFields(remap);
}
}  // namespace

SceneObject& CloneTree(const SceneObject& original, Engine& engine, ObjectList& store) {
  Copy copy;
  copy.map.reserve(16);
  SceneObject& root = CopyNode(original, engine, store, copy);
  RemapAll(copy);
  return root;
}

std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& originals, Engine& engine, ObjectList& store) {
  Copy copy;
  std::vector<SceneObject*> roots;
  for (const SceneObject* original : originals) roots.push_back(&CopyNode(*original, engine, store, copy));
  RemapAll(copy);
  return roots;
}

}  // namespace platform
