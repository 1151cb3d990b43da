#pragma once
/// Deep copies of object trees, shared by `Instantiate` and the asset loader's template
/// instances.

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Component;
class Engine;
class SceneObject;

/// Owns the objects of a copy: the engine's scene, or a loaded file's templates.
using ObjectList = std::vector<std::unique_ptr<SceneObject>>;

/// Told of each object of a copy as soon as it has its components and hangs under its parent
/// copy, parents before children, before anything under it is copied: what it does then finds
/// the object still in the cache, where a second walk over a few thousand copies would not.
/// References inside the copy point at the originals until the whole copy is made.
class CopyListener {
 public:
  virtual void Placed(SceneObject& copy) = 0;

 protected:
  ~CopyListener() = default;
};

/// Copies `original` and everything under it into `store`: names, tags, layers, active flags,
/// local transforms, components with their fields. Declared references that point inside the
/// original tree are pointed at the matching copies; others are kept. The copy has no parent
/// and is part of no scene but what `listener` makes of it.
/// `entries`: what CopyEntries says of `original`, when known (0: counted here); only a size
/// for the copy's bookkeeping, which grows past it if the tree has grown since.
SceneObject& CloneTree(const SceneObject& original, Engine& engine, ObjectList& store, CopyListener* listener = nullptr,
                       std::size_t entries = 0);
/// Copies several trees as one: references from one tree into another point at the copies.
std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& originals, Engine& engine, ObjectList& store,
                                     CopyListener* listener = nullptr);
/// The originals a copy of `original` maps to their copies: every object, its transform and its components.
std::size_t CopyEntries(const SceneObject& original);
/// Points each declared reference of `c` at its target again, taking up the target's current
/// identity: what a kept copy's references need once its objects have been made new.
void RebindReferences(Component& c);

}  // namespace platform
