/*
 * Evaluates the curve from its control points. Position and Derivative take four points from
 * Neighbours and feed them to one cubic and its derivative, while Normal and Size blend just the
 * segment's two end points. A segment number out of range is clamped to the first or last segment,
 * but `t` is not clamped.
 */
#include "platform/spline/spline.h"

#include <algorithm>

namespace platform {

void Spline::SetPoints(std::vector<SplinePoint> points) {
  points_ = std::move(points);
  ++revision_;
}

// Needs at least one point, so callers return early on an empty spline. With three points, segment
// 1 gives points 0, 1, 2 and 2 again.
void Spline::Neighbours(int segment, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const {
  const int last = static_cast<int>(points_.size()) - 1;
  const int i = std::clamp(segment, 0, std::max(0, last - 1));
  p1 = points_[i].position;
  p2 = points_[std::min(i + 1, last)].position;
  p0 = points_[std::max(i - 1, 0)].position;
  p3 = points_[std::min(i + 2, last)].position;
}

Vec3 Spline::Position(int segment, float t) const {
  if (points_.empty()) return Vec3(0);
  Vec3 p0, p1, p2, p3;
  Neighbours(segment, p0, p1, p2, p3);
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 only p1 is left, and at t = 1 the terms add up to p2.
  return 0.5f *
         (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 Spline::Derivative(int segment, float t) const {
  if (points_.empty()) return Vec3(0);
  Vec3 p0, p1, p2, p3;
  Neighbours(segment, p0, p1, p2, p3);
  return 0.5f *
         ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t + 3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

Vec3 Spline::Normal(int segment, float t) const {
  if (points_.empty()) return kUp;
  const int last = static_cast<int>(points_.size()) - 1;
  const int i = std::clamp(segment, 0, std::max(0, last - 1));
  return glm::mix(points_[i].normal, points_[std::min(i + 1, last)].normal, t);
}

float Spline::Size(int segment, float t) const {
  if (points_.empty()) return 1;
  const int last = static_cast<int>(points_.size()) - 1;
  const int i = std::clamp(segment, 0, std::max(0, last - 1));
  return glm::mix(points_[i].size, points_[std::min(i + 1, last)].size, t);
}

}  // namespace platform
