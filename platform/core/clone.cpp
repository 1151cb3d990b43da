#include "platform/core/clone.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"

namespace platform {

namespace {

// Every original with its copy. An open-addressing table sized for the whole copy up front: a
// level world is a few thousand entries, and looking each reference up must not need a sort.
class Mapping {
 public:
  explicit Mapping(std::size_t entries) {
    while ((std::size_t{1} << bits_) < 2 * entries) ++bits_;
    slots_.resize(std::size_t{1} << bits_);
  }

  void Add(const Object* original, Object* copy) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Place(original, copy);
    ++count_;
  }

  Object* Find(const Object* original) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(original);; i = (i + 1) & mask) {
      if (slots_[i].original == original) return slots_[i].copy;
      if (!slots_[i].original) return nullptr;
    }
  }

 private:
  struct Slot {
    const Object* original = nullptr;
    Object* copy = nullptr;
  };

  std::size_t Home(const Object* p) const {
    // Fibonacci hashing: the top bits of the product spread neighbouring addresses apart.
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }

  void Place(const Object* original, Object* copy) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(original);
    while (slots_[i].original) i = (i + 1) & mask;
    slots_[i] = {original, copy};
  }

  void Grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.size() * 2));
    ++bits_;
    for (const Slot& slot : old) {
      if (slot.original) Place(slot.original, slot.copy);
    }
  }

  int bits_ = 4;
  std::size_t count_ = 0;
  std::vector<Slot> slots_;
};

// What one copy has made so far: every original with its copy, and the copied components on
// their own, whose fields are the only ones that can hold references.
struct Copy {
  explicit Copy(std::size_t entries) : map(entries) { components.reserve(entries); }
  Mapping map;
  std::vector<Component*> components;
};

SceneObject& CopyNode(const SceneObject& src, Engine& engine, ObjectList& store, Copy& copy, Transform* parent,
                      CopyListener* listener) {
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
  copy.map.Add(&src, &dst);
  copy.map.Add(&s, &t);
  dst.ReserveComponents(src.components().size());
  t.ReserveChildren(s.children().size());
  for (const auto& c : src.components()) {
    std::unique_ptr<Component> component = c->Clone();
    copy.map.Add(c.get(), component.get());
    copy.components.push_back(component.get());
    dst.AddComponent(std::move(component));
  }
  if (parent) t.SetParent(parent, false);
  if (listener) listener->Placed(dst);
  for (const Transform* child : s.children()) CopyNode(child->gameObject(), engine, store, copy, &t, listener);
  return dst;
}

// Calls `onRef(field, target)` for each declared reference that points somewhere, in lists and
// records too.
template <class OnRef>
class EachReference final : public FieldVisitor {
 public:
  explicit EachReference(OnRef onRef) : onRef_(onRef) {}
  void Visit(const char*, const FieldRef& field) override { Walk(field); }

 private:
  void Walk(const FieldRef& field) {
    if (field.kind == FieldKind::List) {
      const std::size_t n = field.list->size(field.ptr);
      for (std::size_t i = 0; i < n; ++i) Walk(field.list->element(field.ptr, i));
      return;
    }
    if (field.kind == FieldKind::Record) {
      field.record->visit(field.ptr, *this);
      return;
    }
    if (field.kind != FieldKind::Ref) return;
    if (Object* target = field.ref->get(field.ptr)) onRef_(field, target);
  }
  OnRef onRef_;
};

// Points declared references at the copies of their targets.
void RemapAll(Copy& copy) {
  EachReference remap([&map = copy.map](const FieldRef& field, Object* target) {
    if (Object* mapped = map.Find(target)) field.ref->assignExact(field.ptr, mapped);
  });
  for (Component* c : copy.components) {
    if (c->MayHoldReferences()) c->VisitFields(remap);
  }
}

// Finds a field that is a reference or a list (whose elements are known only once it has some).
class ReferenceProbe final : public FieldVisitor {
 public:
  bool found = false;
  void Visit(const char*, const FieldRef& field) override {
    if (field.kind == FieldKind::Ref || field.kind == FieldKind::List) {
      found = true;
    } else if (field.kind == FieldKind::Record) {
      field.record->visit(field.ptr, *this);
    }
  }
};

}  // namespace

std::size_t CopyEntries(const SceneObject& original) {
  std::size_t n = 2 + original.components().size();
  for (const Transform* child : original.transform().children()) n += CopyEntries(child->gameObject());
  return n;
}

void RebindReferences(Component& c) {
  // Assigned the target it already has, a reference takes up the target's current token.
  EachReference rebind([](const FieldRef& field, Object* target) { field.ref->assignExact(field.ptr, target); });
  c.VisitFields(rebind);
}

bool detail::DeclaresReferences(Component& c) {
  ReferenceProbe probe;
  c.VisitFields(probe);
  return probe.found;
}

SceneObject& CloneTree(const SceneObject& original, Engine& engine, ObjectList& store, CopyListener* listener,
                       std::size_t entries) {
  Copy copy(entries > 0 ? entries : CopyEntries(original));
  SceneObject& root = CopyNode(original, engine, store, copy, nullptr, listener);
  RemapAll(copy);
  return root;
}

std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& originals, Engine& engine, ObjectList& store,
                                     CopyListener* listener) {
  std::size_t entries = 0;
  for (const SceneObject* original : originals) entries += CopyEntries(*original);
  Copy copy(entries);
  std::vector<SceneObject*> roots;
  roots.reserve(originals.size());
  for (const SceneObject* original : originals) roots.push_back(&CopyNode(*original, engine, store, copy, nullptr, listener));
  RemapAll(copy);
  return roots;
}

}  // namespace platform
