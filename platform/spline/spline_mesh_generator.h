#pragma once
/// Builds a mesh along a spline by repeating channel meshes end to end.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh_filter.h"
#include "platform/spline/spline.h"

namespace platform {

/// Each channel repeats its mesh a number of times along the whole spline: copy i covers the
/// i-th equal share of the curve's length, the mesh's z extent stretched over that share, its
/// x and y laid across the curve's frame (x right, y up) and scaled by the control points'
/// size. The result goes to the MeshFilter on this object (one is added when missing), in this
/// object's local space, as a new mesh each time, so holders of the last one keep it intact.
///
/// Rebuilt in LateUpdate when the spline's points or a channel's repeat count changed, or at
/// once with `Rebuild`. Asset fields: "spline" (none: the nearest Spline up the hierarchy),
/// "channelMeshes" (MeshFilters whose meshes are the channels; their own objects' transforms
/// are not used, so they are usually inactive helpers) and "channelRepeats" (one count each).
class SplineMeshGenerator final : public ComponentOf<SplineMeshGenerator> {
 public:
  /// Most vertices one build makes; repeats beyond it are dropped, with a warning.
  static constexpr std::size_t kMaxVertices = 1u << 20;

  /// The spline followed.
  Spline* spline() const;
  int channelCount() const { return static_cast<int>(channelMeshes_.size()); }
  /// Copies of channel `channel`'s mesh along the spline.
  int repeats(int channel) const;
  /// 0 or more; a channel that does not exist is refused with a warning.
  void SetRepeats(int channel, int count);
  /// Builds the mesh now.
  void Rebuild();

  /// Engine hooks: asset values are checked on waking; LateUpdate rebuilds when stale.
  void Awake() override;
  void LateUpdate() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // Appends `count` copies of `source` along `path`; `toLocal` maps spline space into ours.
  void Repeat(const Mesh& source, int count, const class SplinePath& path, const Mat4& toLocal, Mesh& out);

  Ref<Spline> spline_;
  std::vector<Ref<MeshFilter>> channelMeshes_;
  std::vector<int> channelRepeats_;
  bool stale_ = true;
  Ref<Spline> builtFor_;
  std::uint64_t builtRevision_ = 0;
  bool warnedCap_ = false;
};

}  // namespace platform
