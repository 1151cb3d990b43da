// Copies made to wait, kept through a scene unload. A level's pools fill themselves at start-up
// and the level uses a few of their copies; the rest would be destroyed with the scene and made
// again, object by object, by the next level's pools. Kept instead, each comes back as the copy
// it was when made: nothing in it ever woke, and nothing changed it while it waited. Copies
// made ahead of need (PrepareCopy) wait on the same shelves, outside any scene.

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {

std::uint32_t ShapeOf(const SceneObject& obj) {
  const auto children = static_cast<std::uint32_t>(obj.transform().children().size());
  const auto components = static_cast<std::uint32_t>(obj.components().size());
  return children << 16 | components << 1 | (obj.activeSelf() ? 1u : 0u);
}

// The copy's objects, parents before children, as long as each has the shape its template's
// first copy had; false at the first that differs.
bool CollectShaped(SceneObject& obj, const std::vector<std::uint32_t>& shape, std::vector<SceneObject*>& out) {
  if (out.size() >= shape.size() || ShapeOf(obj) != shape[out.size()]) return false;
  out.push_back(&obj);
  for (Transform* child : obj.transform().children()) {
    if (!CollectShaped(child->gameObject(), shape, out)) return false;
  }
  return true;
}

const SceneObject& TopOf(const SceneObject& obj) {
  const Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

template <class Visit>
void ForEachPart(SceneObject& obj, Visit&& visit) {
  visit(static_cast<Object&>(obj));
  visit(static_cast<Object&>(obj.transform()));
  for (const auto& c : obj.components()) visit(static_cast<Object&>(*c));
}

// The shelf of `original`'s copies, or null.
template <class Shelves>
auto* ShelfIn(Shelves& shelves, const SceneObject* original) {
  auto shelf = std::find_if(shelves.begin(), shelves.end(), [original](const auto& s) { return s.original == original; });
  return shelf == shelves.end() ? nullptr : &*shelf;
}

}  // namespace

Engine::Shelf& Engine::ShelfOf(const SceneObject& original) {
  if (Shelf* shelf = ShelfIn(shelves_, &original)) return *shelf;
  return shelves_.emplace_back(Shelf{&original, {}, {}, {}});
}

void Engine::Profile(Shelf& shelf, SceneObject& copy) {
  std::vector<std::uint32_t> shape;
  struct Walk {
    std::vector<std::uint32_t>& shape;
    std::vector<std::uint32_t>& refs;
    void Visit(SceneObject& obj) {
      shape.push_back(ShapeOf(obj));
      ForEachPart(obj, [this](Object& part) { refs.push_back(part.token_->refs); });
      for (Transform* child : obj.transform().children()) Visit(child->gameObject());
    }
  };
  shelf.refs.clear();
  Walk{shape, shelf.refs}.Visit(copy);
  shelf.shape = std::move(shape);
}

const SceneObject& Engine::PrepareCopy(const Template& original) {
  ObjectList copy;
  copy.reserve(original.copyEntries / 2);  // every object maps itself and its transform at least
  SceneObject& root = CloneTree(*original.root, *this, copy, nullptr, original.copyEntries);
  root.activeSelf_ = false;  // waits as InstantiateInactive's copies do
  Shelf& shelf = ShelfOf(*original.root);
  if (shelf.shape.empty()) Profile(shelf, root);
  shelf.copies.push_back(std::move(copy));
  return root;
}

std::size_t Engine::WaitingCopies(const Template& original) const {
  const Shelf* shelf = ShelfIn(shelves_, original.root);
  return shelf ? shelf->copies.size() : 0;
}

void Engine::PrepareUntilWaiting(const Template& original, std::size_t copies) {
  for (std::size_t waiting = WaitingCopies(original); waiting < copies; ++waiting) PrepareCopy(original);
}

void Engine::SetAsideSpares() {
  std::size_t cursor = 0;  // spares are listed in the order owned_ holds them
  for (const Ref<SceneObject>& spare : spares_) {
    SceneObject* copy = spare.Get();
    // Gone, taken, or staying with its scene: none of these is a waiting copy to keep.
    if (!copy || !copy->spareOf_ || copy->removed_ || copy->destroyPending_ || copy->activeSelf_ || TopOf(*copy).keepOnLoad_) {
      continue;
    }
    Shelf& shelf = ShelfOf(*copy->spareOf_);
    std::vector<SceneObject*>& tree = spareTree_;
    tree.clear();
    if (!CollectShaped(*copy, shelf.shape, tree)) continue;
    // A copy's objects were made one after another, parents first, and are owned in that order.
    auto owns = [copy](const std::unique_ptr<SceneObject>& o) { return o.get() == copy; };
    auto at = std::find_if(owned_.begin() + static_cast<std::ptrdiff_t>(cursor), owned_.end(), owns);
    if (at == owned_.end()) at = std::find_if(owned_.begin(), owned_.end(), owns);
    cursor = static_cast<std::size_t>(at - owned_.begin());
    if (cursor + tree.size() > owned_.size()) continue;
    bool sideBySide = true;
    for (std::size_t i = 0; i < tree.size() && sideBySide; ++i) sideBySide = owned_[cursor + i].get() == tree[i];
    if (!sideBySide) continue;

    if (Transform* parent = copy->transform().parent()) parent->DetachChild(copy->transform());
    ObjectList kept;
    kept.reserve(tree.size());
    for (SceneObject* obj : tree) {
      // Out of the scene as removed objects are, without the removal: the lists drop them at the
      // flush and nothing is told, as nothing in them ever woke.
      obj->removed_ = true;
      obj->inScene_ = false;
      kept.push_back(std::move(owned_[cursor++]));
    }
    anyRemoved_ = true;
    shelf.copies.push_back(std::move(kept));
  }
  spares_.clear();
  std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
}

void Engine::RenewIdentities(const std::vector<SceneObject*>& copy) {
  std::vector<LifeToken*>& old = renewedTokens_;
  old.clear();
  for (const auto& obj : copy) {
    ForEachPart(*obj, [&old](Object& part) { old.push_back(part.TakeNewToken()); });
  }
  // The old tokens are still alive: references inside the copy find their targets and take
  // up the new tokens; references outside it are left as they were.
  for (const auto& obj : copy) {
    for (const auto& c : obj->components_) {
      if (c->MayHoldReferences()) RebindReferences(*c);
    }
  }
  for (LifeToken* token : old) Object::Retire(token);
}

SceneObject* Engine::TakeSpare(const Template& original, Transform* parent, bool active) {
  Shelf* shelf = ShelfIn(shelves_, original.root);
  if (!shelf || shelf->copies.empty()) return nullptr;
  ObjectList copy = std::move(shelf->copies.back());
  shelf->copies.pop_back();
  // Back to the state a fresh copy is in before it joins the scene, in one pass over it.
  SceneObject& root = *copy.front();
  root.spareOf_ = nullptr;  // handed out: a waiting copy again only if InstantiateInactive says so
  root.activeSelf_ = active && original.root->activeSelf_;
  std::vector<SceneObject*> added;
  added.reserve(copy.size());
  std::size_t part = 0;
  bool held = false;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    // The objects were made long before and are far from the cache: ask for the next ones early.
    if (i + 4 < copy.size()) __builtin_prefetch(copy[i + 4].get());
    SceneObject& obj = *copy[i];
    // Refs from before the reload still held somewhere (beyond the copy's own) would find the
    // copy handed out again: it must then be a new object to them (below).
    ForEachPart(obj, [&](Object& p) { held = held || p.token_->refs != shelf->refs[part++]; });
    // Components in the order CopyNode clones them: each object's, then its children's.
    for (const auto& c : obj.components_) c->Renumber();
    obj.removed_ = false;
    obj.destroyPending_ = false;
    obj.transform_.dirty_ = true;
    obj.transform_.changes_ = 0;
    if (&obj == &root) {
      const Transform& model = original.root->transform();
      root.transform_.SetLocalPosition(model.localPosition());
      root.transform_.SetLocalRotation(model.localRotation());
      root.transform_.SetLocalScale(model.localScale());
    }
    Register(obj);
    added.push_back(&obj);
    owned_.push_back(std::move(copy[i]));
  }
  if (held) RenewIdentities(added);
  if (parent) root.transform().SetParent(parent, false);
  Wake(added);
  return &root;
}

}  // namespace platform
