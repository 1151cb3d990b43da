#pragma once
/// Game-side access to the current engine's physics world.

#include <vector>

#include "platform/core/math.h"

namespace platform {

class Collider;

/// Static access for game code, one call a line: `Physics::OverlapBox(centre, halfExtents)`.
struct Physics {
  /// The enabled colliders on active objects whose shapes overlap the axis-aligned box, in
  /// creation order of the colliders. Triggers are included. Colliders are taken where their
  /// transforms stand now.
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents);
  /// The same into `found`, which keeps its memory from one query to the next.
  static void OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& found);
  /// Makes ready now what every collider and body of the scene needs once it joins the world,
  /// those on inactive objects included: waking them during play then allocates nothing.
  static void ReserveForScene();
  /// World gravity, m/s². Default (0, −9.81, 0).
  static Vec3 gravity();
  static void SetGravity(const Vec3& gravity);
};

}  // namespace platform
