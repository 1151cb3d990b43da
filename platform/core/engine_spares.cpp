// Copies a pool made to wait, kept through a scene unload. A level's pools fill themselves at
// start-up and the level uses a few of their copies; the rest would be destroyed with the scene
// and made again, object by object, by the next level's pools. Kept instead, each comes back as
// the copy it was when made: nothing in it ever woke, and its pool changed nothing in it while
// it waited.

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {

void CollectTree(SceneObject& obj, std::vector<SceneObject*>& out) {
  out.push_back(&obj);
  for (Transform* child : obj.transform().children()) CollectTree(child->gameObject(), out);
}

const SceneObject& TopOf(const SceneObject& obj) {
  const Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

}  // namespace

void Engine::SetAsideSpares() {
  std::vector<SceneObject*> tree;
  std::size_t cursor = 0;  // spares are listed in the order owned_ holds them
  for (const Ref<SceneObject>& spare : spares_) {
    SceneObject* copy = spare.Get();
    // Gone, taken, or staying with its scene: none of these is a waiting copy to keep.
    if (!copy || !copy->spareOf_ || copy->removed_ || copy->destroyPending_ || copy->activeSelf_ ||
        TopOf(*copy).keepOnLoad_ || !SameShape(*copy, *copy->spareOf_)) {
      continue;
    }
    if (Transform* parent = copy->transform().parent()) parent->DetachChild(copy->transform());
    tree.clear();
    CollectTree(*copy, tree);
    for (SceneObject* obj : tree) {
      // Out of the scene as removed objects are, without the removal: the lists drop them at the
      // flush and nothing is told, as nothing in them ever woke.
      obj->removed_ = true;
      obj->inScene_ = false;
    }
    anyRemoved_ = true;
    RenewIdentities(tree);

    while (cursor < owned_.size() && owned_[cursor].get() != copy) ++cursor;
    if (cursor == owned_.size()) {
      cursor = static_cast<std::size_t>(std::find_if(owned_.begin(), owned_.end(), [copy](const auto& o) { return o.get() == copy; }) -
                                        owned_.begin());
    }
    ENGINE_ASSERT(cursor + tree.size() <= owned_.size(), "a kept copy's objects are not all owned by the scene");
    ObjectList kept;
    kept.reserve(tree.size());
    // A copy's objects were made one after another, parents first, and are owned in that order.
    for (std::size_t i = 0; i < tree.size(); ++i, ++cursor) {
      ENGINE_ASSERT(owned_[cursor].get() == tree[i], "a kept copy's objects are not owned side by side");
      kept.push_back(std::move(owned_[cursor]));
    }
    const SceneObject* original = copy->spareOf_;
    auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [original](const Shelf& s) { return s.original == original; });
    if (shelf == shelves_.end()) shelf = shelves_.insert(shelves_.end(), Shelf{original, {}});
    shelf->copies.push_back(std::move(kept));
  }
  spares_.clear();
  std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
}

void Engine::RenewIdentities(const std::vector<SceneObject*>& tree) {
  // Only what something refers to has anyone to tell; the rest has nothing to renew.
  std::vector<LifeToken*>& old = retiredTokens_;
  old.clear();
  auto renew = [&old](Object& o) {
    if (o.token_->refs > 1) old.push_back(o.TakeNewToken());
  };
  for (SceneObject* obj : tree) {
    renew(*obj);
    renew(obj->transform_);
    for (const auto& c : obj->components_) renew(*c);
  }
  if (old.empty()) return;
  // The old tokens are still alive: references inside the copy find their targets and take
  // up the new tokens; references outside it are left as they were.
  for (SceneObject* obj : tree) {
    for (const auto& c : obj->components_) {
      if (c->MayHoldReferences()) RebindReferences(*c);
    }
  }
  for (LifeToken* token : old) Object::Retire(token);
}

SceneObject* Engine::TakeSpare(const Template& original, Transform* parent) {
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&original](const Shelf& s) { return s.original == original.root; });
  if (shelf == shelves_.end() || shelf->copies.empty()) return nullptr;
  ObjectList copy = std::move(shelf->copies.back());
  shelf->copies.pop_back();
  // Back to the state a fresh copy is in before it joins the scene.
  for (const auto& obj : copy) {
    obj->removed_ = false;
    obj->destroyPending_ = false;
    obj->transform_.dirty_ = true;
    obj->transform_.changes_ = 0;
  }
  SceneObject& root = *copy.front();
  const Transform& model = original.root->transform();
  root.transform_.SetLocalPosition(model.localPosition());
  root.transform_.SetLocalRotation(model.localRotation());
  root.transform_.SetLocalScale(model.localScale());

  std::vector<SceneObject*> added;
  added.reserve(copy.size());
  for (auto& obj : copy) {
    Register(*obj);
    added.push_back(obj.get());
    owned_.push_back(std::move(obj));
  }
  if (parent) root.transform().SetParent(parent, false);
  Wake(added);
  return &root;
}

}  // namespace platform
