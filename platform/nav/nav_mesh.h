#pragma once
/// Game-side queries on the current engine's navigation mesh.

#include <optional>

#include "platform/core/math.h"

namespace platform {

/// Static access for game code, one call a line: `NavMesh::SamplePosition(point, 5)`.
struct NavMesh {
  /// The point of the navigation mesh nearest to `point` within `maxDistance` (a sphere, all
  /// areas); none when no mesh point is that close, or when there is no mesh.
  static std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance);
};

}  // namespace platform
