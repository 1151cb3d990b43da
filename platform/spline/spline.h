#pragma once
/// A smooth curve through control points, in its object's local space.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

/// One control point: where the curve passes, which way is up there, and how thick whatever
/// is built along the curve is there.
struct SplinePoint {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float size = 1;
  Rgba color;
};

/// A Catmull-Rom curve: it passes through every control point, the tangent at each one is
/// parallel to the chord between its neighbours, and the end points count as their own outer
/// neighbours. Segment i runs from point i to point i + 1. Normal and size change linearly
/// along each segment. Points are set by code; the component has no asset fields.
class Spline final : public ComponentOf<Spline, Component> {
 public:
  /// Control points in the spline's local space.
  const std::vector<SplinePoint>& points() const { return points_; }
  void SetPoints(std::vector<SplinePoint> points);
  /// Changes with every `SetPoints`, so builders can tell their output is stale.
  std::uint64_t revision() const { return revision_; }

  /// Point count − 1, or 0.
  int segmentCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
  /// Position on `segment` at `t` (0 at its first point, 1 at its last), local space.
  Vec3 Position(int segment, float t) const;
  /// The derivative of `Position` by t.
  Vec3 Derivative(int segment, float t) const;
  /// Normal (not normalised) and size on `segment` at `t`.
  Vec3 Normal(int segment, float t) const;
  float Size(int segment, float t) const;

 private:
  // The four points that shape `segment`.
  void Neighbours(int segment, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const;

  std::vector<SplinePoint> points_;
  std::uint64_t revision_ = 0;
};

}  // namespace platform
