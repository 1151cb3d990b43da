#pragma once
/// Deep copies of object trees, shared by `Instantiate` and the asset loader's template
/// instances.

#include <memory>
#include <vector>

namespace platform {

class Engine;
class SceneObject;

/// Owns the objects of a copy: the engine's scene, or a loaded file's templates.
using ObjectList = std::vector<std::unique_ptr<SceneObject>>;

/// Copies `original` and everything under it into `store`: names, tags, layers, active flags,
/// local transforms, components with their fields. Declared references that point inside the
/// original tree are pointed at the matching copies; others are kept. The copy has no parent
/// and is not yet part of any scene.
SceneObject& CloneTree(const SceneObject& original, Engine& engine, ObjectList& store);
/// Copies several trees as one: references from one tree into another point at the copies.
std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& originals, Engine& engine, ObjectList& store);

}  // namespace platform
