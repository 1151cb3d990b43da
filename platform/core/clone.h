#pragma once
/// Deep copies of object trees, shared by `Instantiate` and the asset loader's template
/// instances.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneObject;

/// Makes the bare objects of a copy; the engine registers them in the scene, the loader keeps
/// them as template parts.
class ObjectMaker {
 public:
  virtual ~ObjectMaker() = default;
  virtual SceneObject& Make(const std::string& name) = 0;
};

/// Copies `original` and everything under it: names, tags, layers, active flags, local
/// transforms, components with their fields. Declared references that point inside the
/// original tree are pointed at the matching copies; others are kept. The copy has no parent.
SceneObject& CloneTree(const SceneObject& original, ObjectMaker& maker);
/// Copies several trees as one: references from one tree into another point at the copies.
std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& originals, ObjectMaker& maker);

}  // namespace platform
