#pragma once
/// A spline sampled finely enough to walk it by distance.

#include <vector>

#include "platform/core/math.h"

namespace platform {

class Spline;

/// Positions and orthonormal frames at even steps of t on each segment, with the distance
/// along the curve to each, in the spline's local space.
class SplinePath {
 public:
  /// Where the curve is at some distance along it: `tangent` along the curve, `up` as close
  /// to the control points' normal as it can be, and `right` across both, so that (right, up,
  /// tangent) turns like (x, y, z).
  struct Frame {
    Vec3 position{0, 0, 0};
    Vec3 tangent{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    float size = 1;
  };

  /// `samplesPerSegment` steps of t per segment, at least 1.
  explicit SplinePath(const Spline& spline, int samplesPerSegment = 12);

  /// Length of the curve; 0 for fewer than two distinct points.
  float length() const { return distances_.empty() ? 0 : distances_.back(); }
  /// The frame `distance` along the curve, clamped to its ends. A path of no length answers
  /// its one point (or the origin) facing +z.
  Frame At(float distance) const;

 private:
  std::vector<Frame> frames_;
  std::vector<float> distances_;
};

}  // namespace platform
