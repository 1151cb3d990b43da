#pragma once
/// Which mesh an object draws: a built-in shape named in its fields, or a generated mesh.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/procedural_mesh.h"

namespace platform {

/// Holds the mesh its object's MeshRenderer draws. Asset fields: "mesh" (a shape name: "Box",
/// "RoundedBox", "Cylinder", "Capsule", "Sphere", "Cone", "Plane"), "size", "radius",
/// "height", "cornerRadius", "segments" (see ShapeParams for which shape reads which).
class MeshFilter final : public ComponentOf<MeshFilter, Component> {
 public:
  /// A unit Box.
  MeshFilter() = default;
  /// A copy names the same shape (or holds the same generated mesh).
  MeshFilter(const MeshFilter& other);

  /// The mesh to draw; null when the shape's sizes make none (the first such call logs an
  /// error naming the object and the field).
  const std::shared_ptr<const Mesh>& mesh() const;
  /// Draws `mesh` instead of the named shape; null goes back to the shape.
  void SetMesh(std::shared_ptr<const Mesh> mesh);

  /// The named shape and its sizes.
  const ShapeParams& params() const { return params_; }
  void SetParams(const ShapeParams& params);

  /// The asset fields named above.
  void VisitFields(FieldVisitor& v) override;

 private:
  ShapeParams params_;
  std::shared_ptr<const Mesh> custom_;
  mutable std::shared_ptr<const Mesh> built_;
  mutable bool stale_ = true;  // params changed since `built_` was made
};

}  // namespace platform
