#pragma once
// Inside the physics layer only (it brings in Bullet): the world's record of one enabled
// collider, its Bullet shape and its pose for the current step.

#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"

namespace platform {

class SceneObject;

/// Conversions between the engine's maths and Bullet's.
inline btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What the physics world keeps per enabled collider.
struct ColliderProxy {
  /// How the simulation holds the collider: not at all (only contacts and queries see it), as
  /// an obstacle that follows its transform, or as a body it moves.
  enum class Mode { QueryOnly, Solid, Dynamic };

  /// A proxy for `c`, not yet sized or placed.
  explicit ColliderProxy(Collider& c);
  /// The simulation must have let go of its body first.
  ~ColliderProxy();
  ColliderProxy(const ColliderProxy&) = delete;
  ColliderProxy& operator=(const ColliderProxy&) = delete;

  /// Proxies and colliders sort into these kinds: a box, a sphere, or a capsule along one of the
  /// three axes. A proxy can serve exactly the colliders of its own kind.
  static constexpr int kFitKinds = 5;
  static int FitKindOf(const Collider& c);
  int FitKind() const;
  /// Whether this proxy's shape can serve `c`.
  bool Fits(const Collider& c) const { return FitKind() == FitKindOf(c); }
  /// Takes this spare proxy, out of the simulation, over for `c`: as if made anew for it, with
  /// its shape, simulation body and lists keeping their memory.
  void Reuse(Collider& c);
  /// The shape's world pose as the collider's transform stands now.
  btTransform PoseFromTransform() const;
  /// Resizes the shape if the collider's size fields or its world scale changed (a capsule whose
  /// axis changed gets a new shape); true if so.
  bool RefreshShape();
  /// The pose of this step; the bounds follow it.
  void SetPose(const btTransform& pose);
  /// SetPose(PoseFromTransform()), remembering what the pose was worked out from.
  void SetPoseFromTransform();
  /// The pose was worked out from the transform and neither it nor the centre has changed since.
  bool PoseFollowsTransform() const;

  Collider* collider;
  std::uint64_t order;  // the collider's creation index
  std::unique_ptr<btConvexInternalShape> shape;
  std::unique_ptr<btConvexInternalShape> retiredShape;  // replaced, kept until the body lets go of it
  btTransform pose;
  btVector3 aabbMin;
  btVector3 aabbMax;
  Vec3 scale{0, 0, 0};  // world scale the shape was last sized for
  // The transform's change count and the centre the pose was worked out from; the count is
  // kNoTransformPose while the pose came from elsewhere (a body).
  static constexpr std::uint64_t kNoTransformPose = ~std::uint64_t{0};
  std::uint64_t poseChanges = kNoTransformPose;
  Vec3 poseCenter{0, 0, 0};
  const SceneObject* bodyOwner = nullptr;  // object of the body this collider is attached to
  std::uint64_t ownerBodyChanges = 0;      // the world's count of body changes `bodyOwner` was found at
  RigidBody* drives = nullptr;             // the body whose shape this collider is
  Mode mode = Mode::QueryOnly;
  std::unique_ptr<btRigidBody> simBody;  // present once the simulation has held it
  float appliedMass = 0;                 // the mass a dynamic body entered the simulation with
  // Where a dynamic body last put its transform, to notice the game moving it.
  Vec3 writtenPosition{0, 0, 0};
  Quat writtenRotation{1, 0, 0, 0};
  // Kept by the pair search: where, in its list of the last step's overlaps, the reporting
  // partners made after this proxy's collider lie, and a mark it leaves on partners while it
  // compares them with this step's.
  std::uint32_t metBegin = 0;
  std::uint32_t metCount = 0;
  std::uint64_t pairMark = 0;
};

/// Shapes must interpenetrate by more than this to overlap: tiles laid edge to edge on a grid
/// share faces exactly, and float noise must not turn that into a contact.
constexpr btScalar kTouchSlop = 1e-4f;

/// Exact overlap of two convex shapes: they interpenetrate by more than `kTouchSlop`. Faces
/// that only touch do not overlap.
bool ShapesOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB);

/// What the tests of two capsules read of each: its size, the middle of its axis and the way
/// from the middle to one end.
struct CapsuleMiddle {
  btScalar radius;
  btScalar halfHeight;
  btVector3 middle;
  btVector3 halfAxis;

  static CapsuleMiddle Of(const btCapsuleShape& c, const btTransform& pose);
};

/// Two capsules told apart or together by the closest points of their axes: 1 overlap, 0 apart,
/// -1 too close to call. What CapsuleMiddlesOverlap leaves undecided mostly ends here.
int CapsuleAxesOverlap(const CapsuleMiddle& a, const CapsuleMiddle& b);

/// Far above the float error of a closed-form distance or of GJK at level-sized coordinates, far
/// below a character's size: a pair whose distance clears the contact bound by this much either
/// way is decided in closed form, the rest go to GJK, so the answer never differs from the
/// general test's.
constexpr btScalar kUndecided = 1e-3f;

/// Decides a contact from the squared distance between two shapes' cores and the reach of their
/// rounding (already less the slop): 1 overlap, 0 apart, -1 too close to call.
inline int DecideByDistance(btScalar distanceSquared, btScalar reach) {
  const btScalar far = reach + kUndecided;
  if (distanceSquared > far * far) return 0;
  const btScalar near = reach - kUndecided;
  if (near > 0 && distanceSquared < near * near) return 1;
  return -1;
}

/// Two capsules told apart or together by their middles alone, as ShapesOverlap tells them
/// first: 1 overlap, 0 apart, -1 their axes must decide. Pressed crowds are settled here, pair
/// after pair, so it is inline.
///
/// The middles bound the axes' distance from above, and from below less both half lengths.
inline int CapsuleMiddlesOverlap(const CapsuleMiddle& a, const CapsuleMiddle& b) {
  const btScalar reach = a.radius + b.radius - kTouchSlop;
  const btVector3 apart = b.middle - a.middle;
  // Middles well inside the closed-form bound overlap without taking the root: the margin is
  // far above the root's rounding, so the answer is the one the distance itself gives.
  constexpr btScalar kWellInside = 0.999f;
  const btScalar apartSquared = apart.length2();
  if (const btScalar near = reach - kUndecided; near > 0 && apartSquared < kWellInside * near * near) return 1;
  const btScalar middles = btSqrt(apartSquared);
  if (DecideByDistance(middles * middles, reach) == 1) return 1;
  if (const btScalar least = middles - a.halfHeight - b.halfHeight; least > 0 && DecideByDistance(least * least, reach) == 0) {
    return 0;
  }
  return -1;
}

}  // namespace platform
