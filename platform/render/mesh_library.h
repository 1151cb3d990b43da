#pragma once
/// The built-in shapes of one engine, built once per distinct set of parameters and shared.

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/procedural_mesh.h"

namespace platform {

/// Every MeshFilter naming the same shape and sizes draws the same mesh, which is what lets the
/// renderer draw a crowd of them in one call.
class MeshLibrary final : public EngineSystem {
 public:
  /// Empty until the first shape is asked for.
  explicit MeshLibrary(Engine&) {}

  /// The mesh of `params`, built on first use; throws std::invalid_argument when
  /// `CheckShape` objects.
  const std::shared_ptr<const Mesh>& Get(const ShapeParams& params);

 private:
  std::vector<std::pair<ShapeParams, std::shared_ptr<const Mesh>>> meshes_;
};

}  // namespace platform
