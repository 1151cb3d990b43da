#include "platform/render/mesh_library.h"

namespace platform {

const std::shared_ptr<const Mesh>& MeshLibrary::Get(const ShapeParams& params) {
  // A level uses a dozen distinct shapes at most, so a list beats a hash of float fields.
  for (const auto& [key, mesh] : meshes_) {
    if (key == params) return mesh;
  }
  auto mesh = std::make_shared<const Mesh>(BuildShape(params));
  return meshes_.emplace_back(params, std::move(mesh)).second;
}

}  // namespace platform
