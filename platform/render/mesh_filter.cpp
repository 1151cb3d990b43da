/*
 * Picks the mesh an object draws: a generated one if set, otherwise a shared shape fetched from
 * MeshLibrary on the first request after the parameters change.
 */
#include "platform/render/mesh_filter.h"

#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"

namespace platform {

// `built_` is left out and `stale_` starts true, so the copy looks its shape up on its own first
// request.
MeshFilter::MeshFilter(const MeshFilter& other) : ComponentOf(other), params_(other.params_), custom_(other.custom_) {}

const std::shared_ptr<const Mesh>& MeshFilter::mesh() const {
  if (custom_) return custom_;
  if (stale_) {
    // Cleared before the check, so bad sizes are logged once and then give null until the
    // parameters change.
    stale_ = false;
    built_.reset();
    if (const std::string why = CheckShape(params_); !why.empty()) {
      gameObject().engine().log().Write(LogLevel::Error, "MeshFilter on '" + gameObject().name() + "' (" +
                                                             kMeshShapeNames[static_cast<int>(params_.shape)] + "): " + why +
                                                             "; it draws nothing");
    } else {
      built_ = gameObject().engine().System<MeshLibrary>().Get(params_);
    }
  }
  return built_;
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) { custom_ = std::move(mesh); }

void MeshFilter::SetParams(const ShapeParams& params) {
  params_ = params;
  stale_ = true;
}

void MeshFilter::VisitFields(FieldVisitor& v) {
  v.Field("mesh", params_.shape, kMeshShapeNames);
  v.Field("size", params_.size, AtLeast(0));
  v.Field("radius", params_.radius, AtLeast(0));
  v.Field("height", params_.height, AtLeast(0));
  v.Field("cornerRadius", params_.cornerRadius, AtLeast(0));
  v.Field("segments", params_.segments, InRange(3, 256));
  // The visitor may have written new values into `params_`.
  stale_ = true;
}

}  // namespace platform
