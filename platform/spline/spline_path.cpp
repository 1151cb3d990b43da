/*
 * Samples a spline into frames with running distances, then answers a distance by blending the two
 * frames around it. While sampling, each frame can fall back on the tangent and right of the one
 * before, so the order of sampling matters. Either both lists have the same length, at least two,
 * or the distances are empty, which marks a path of no length; At relies on this.
 */
#include "platform/spline/spline_path.h"

#include <algorithm>

#include "platform/spline/spline.h"

namespace platform {

namespace {

// Mostly compared with squared lengths, where it stands for a length of 0.001.
constexpr float kTiny = 1e-6f;

// An axis across `tangent`, for when the normal gives none.
Vec3 AnyAcross(const Vec3& tangent) {
  // Crossing nearly parallel vectors gives almost nothing, so a steep tangent is crossed with
  // forward instead of up.
  const Vec3 axis = std::abs(tangent.y) < 0.9f ? kUp : kForward;
  return glm::normalize(glm::cross(axis, tangent));
}

// Right and up for `tangent` from the wanted `normal`; where the normal runs along the
// tangent, the previous right keeps the frame from flipping.
void Orient(SplinePath::Frame& f, const Vec3& normal, const Vec3* previousRight) {
  // With normal +y and tangent +z this gives right +x, and the second cross product below gives +y
  // back as up.
  Vec3 right = glm::cross(normal, f.tangent);
  if (glm::dot(right, right) < kTiny) {
    // Removes the part of the previous right that runs along the new tangent; if nothing usable is
    // left, any axis across will do.
    right = previousRight ? *previousRight - f.tangent * glm::dot(*previousRight, f.tangent) : Vec3(0);
    right = glm::dot(right, right) < kTiny ? AnyAcross(f.tangent) : right;
  }
  f.right = glm::normalize(right);
  f.up = glm::cross(f.tangent, f.right);
}

}  // namespace

SplinePath::SplinePath(const Spline& spline, int samplesPerSegment) {
  const int segments = spline.segmentCount();
  if (segments == 0) {
    if (!spline.points().empty())
      frames_.push_back({spline.points()[0].position, kForward, kRight, kUp, spline.points()[0].size});
    return;
  }
  const int steps = std::max(1, samplesPerSegment);
  frames_.reserve(static_cast<std::size_t>(segments * steps + 1));
  distances_.reserve(frames_.capacity());
  for (int s = 0; s < segments; ++s) {
    for (int j = 0; j <= steps; ++j) {
      // Shared points are stored once: two segments of 12 steps give 12 + 13 = 25 frames.
      if (j == steps && s + 1 < segments) break;  // the next segment starts here
      const float t = static_cast<float>(j) / static_cast<float>(steps);
      Frame f;
      f.position = spline.Position(s, t);
      f.size = spline.Size(s, t);
      const Vec3 d = spline.Derivative(s, t);
      // Coincident control points stop the curve dead: keep the last direction.
      f.tangent = glm::dot(d, d) > kTiny ? glm::normalize(d) : frames_.empty() ? kForward : frames_.back().tangent;
      Orient(f, spline.Normal(s, t), frames_.empty() ? nullptr : &frames_.back().right);
      // Distances add up the straight lines between samples, so more samples follow the curve's
      // true length more closely.
      distances_.push_back(frames_.empty() ? 0 : distances_.back() + glm::distance(frames_.back().position, f.position));
      frames_.push_back(f);
    }
  }
  if (length() <= kTiny) distances_.clear();
}

SplinePath::Frame SplinePath::At(float distance) const {
  if (distances_.empty()) return frames_.empty() ? Frame{} : Frame{frames_[0].position, kForward, kRight, kUp, frames_[0].size};
  const float d = std::clamp(distance, 0.0f, length());
  // Finds the first sample beyond `d` and steps back one. With distances 0, 2, 5, d = 2 gives i =
  // 1 and a = 0; d = 5 finds none, so the last pair is used with a = 1.
  const auto upper = std::upper_bound(distances_.begin(), distances_.end(), d);
  const std::size_t i = upper == distances_.end()
                            ? distances_.size() - 2
                            : static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - distances_.begin() - 1, 0));
  // Coincident samples have no span, and the first of the two is then used without dividing by
  // zero.
  const float span = distances_[i + 1] - distances_[i];
  const float a = span > 0 ? (d - distances_[i]) / span : 0;
  const Frame& f0 = frames_[i];
  const Frame& f1 = frames_[i + 1];
  Frame f;
  f.position = glm::mix(f0.position, f1.position, a);
  f.size = glm::mix(f0.size, f1.size, a);
  const Vec3 tangent = glm::mix(f0.tangent, f1.tangent, a);
  // Opposite tangents can cancel out when blended; the earlier one is kept then.
  f.tangent = glm::dot(tangent, tangent) > kTiny ? glm::normalize(tangent) : f0.tangent;
  Orient(f, glm::mix(f0.up, f1.up, a), &f0.right);
  return f;
}

}  // namespace platform
