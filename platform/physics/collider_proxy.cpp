#include "platform/physics/collider_proxy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/core/engine.h"

namespace platform {

namespace {

// Bullet shapes misbehave at exactly zero size; this is far below anything visible.
constexpr btScalar kTiny = 1e-6f;

// Negative sizes are taken by their magnitude and non-finite ones as zero, with one error line
// naming the collider each time its size is (re)built from a bad value.
float Sanitized(float value, bool& bad) {
  if (!std::isfinite(value)) {
    bad = true;
    return 0;
  }
  if (value < 0) {
    bad = true;
    return -value;
  }
  return value;
}

const char* ShapeName(ColliderShape shape) {
  switch (shape) {
    case ColliderShape::Box: return "BoxCollider";
    case ColliderShape::Sphere: return "SphereCollider";
    case ColliderShape::Capsule: return "CapsuleCollider";
  }
  return "Collider";
}

std::unique_ptr<btConvexInternalShape> MakeShape(const Collider& c) {
  switch (c.shape()) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      // No rounding margin: the box is exactly the box, for queries and bodies alike.
      box->setMargin(0);
      return box;
    }
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(1.0f);
    case ColliderShape::Capsule:
      // Unit radius and unit half-length, so a local scaling sets both directly.
      switch (static_cast<const CapsuleCollider&>(c).direction()) {
        case CapsuleCollider::Axis::X: return std::make_unique<btCapsuleShapeX>(1.0f, 2.0f);
        case CapsuleCollider::Axis::Y: return std::make_unique<btCapsuleShape>(1.0f, 2.0f);
        case CapsuleCollider::Axis::Z: return std::make_unique<btCapsuleShapeZ>(1.0f, 2.0f);
      }
  }
  return nullptr;
}

int AxisIndex(CapsuleCollider::Axis axis) { return static_cast<int>(axis); }

}  // namespace

ColliderProxy::ColliderProxy(Collider& c) : collider(&c), order(c.creationIndex()), shape(MakeShape(c)) {
  pose.setIdentity();
  aabbMin.setZero();
  aabbMax.setZero();
}

ColliderProxy::~ColliderProxy() = default;

int ColliderProxy::FitKindOf(const Collider& c) {
  switch (c.shape()) {
    case ColliderShape::Box: return 0;
    case ColliderShape::Sphere: return 1;
    case ColliderShape::Capsule: return 2 + AxisIndex(static_cast<const CapsuleCollider&>(c).direction());
  }
  return -1;
}

int ColliderProxy::FitKind() const {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: return 0;
    case SPHERE_SHAPE_PROXYTYPE: return 1;
    case CAPSULE_SHAPE_PROXYTYPE: return 2 + static_cast<const btCapsuleShape&>(*shape).getUpAxis();
    default: return -1;
  }
}

void ColliderProxy::Reuse(Collider& c) {
  collider = &c;
  order = c.creationIndex();
  retiredShape.reset();
  pose.setIdentity();
  aabbMin.setZero();
  aabbMax.setZero();
  scale = Vec3(0);
  poseChanges = kNoTransformPose;
  poseCenter = Vec3(0);
  bodyOwner = nullptr;
  ownerBodyChanges = 0;
  drives = nullptr;
  mode = Mode::QueryOnly;
  appliedMass = 0;
  writtenPosition = Vec3(0);
  writtenRotation = Quat(1, 0, 0, 0);
  metBegin = 0;
  metCount = 0;
  pairMark = 0;
}

btTransform ColliderProxy::PoseFromTransform() const {
  const Transform& t = collider->transform();
  return btTransform(ToBullet(t.rotation()), ToBullet(t.TransformPoint(collider->center())));
}

bool ColliderProxy::RefreshShape() {
  const Vec3 s = glm::abs(collider->transform().lossyScale());
  if (!collider->shapeChanged_ && s == scale) return false;
  collider->shapeChanged_ = false;
  scale = s;
  bool bad = false;
  switch (collider->shape()) {
    case ColliderShape::Box: {
      const Vec3 size = static_cast<const BoxCollider&>(*collider).size();
      const Vec3 half(Sanitized(size.x, bad), Sanitized(size.y, bad), Sanitized(size.z, bad));
      static_cast<btBoxShape&>(*shape).setImplicitShapeDimensions(ToBullet(half * s * 0.5f));
      break;
    }
    case ColliderShape::Sphere: {
      const float r = Sanitized(static_cast<const SphereCollider&>(*collider).radius(), bad);
      static_cast<btSphereShape&>(*shape).setUnscaledRadius(std::max(kTiny, r * std::max({s.x, s.y, s.z})));
      break;
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(*collider);
      const int axis = AxisIndex(capsule.direction());
      // The axis is part of the Bullet shape's type.
      if (static_cast<const btCapsuleShape&>(*shape).getUpAxis() != axis) {
        retiredShape = std::move(shape);
        shape = MakeShape(capsule);
      }
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float radius = Sanitized(capsule.radius(), bad) * across;
      const float length = std::max(Sanitized(capsule.height(), bad) * s[axis], 2 * radius);
      btVector3 dims(radius, radius, radius);
      dims[axis] = length * 0.5f - radius;
      dims.setMax(btVector3(kTiny, kTiny, kTiny));
      shape->setLocalScaling(dims);
      break;
    }
  }
  if (bad) {
    collider->gameObject().engine().log().Write(
        LogLevel::Error, std::string(ShapeName(collider->shape())) + " on '" + collider->gameObject().name() +
                             "': sizes must be finite and not negative; using their magnitude (non-finite as 0)");
  }
  return true;
}

void ColliderProxy::SetPose(const btTransform& p) {
  pose = p;
  shape->getAabb(pose, aabbMin, aabbMax);
  poseChanges = kNoTransformPose;
}

void ColliderProxy::SetPoseFromTransform() {
  SetPose(PoseFromTransform());
  poseChanges = collider->transform().changeCount();
  poseCenter = collider->center();
}

bool ColliderProxy::PoseFollowsTransform() const {
  // The centre by its bits: a centre of -0 instead of 0 can move the pose by a sign.
  const Vec3 center = collider->center();
  return poseChanges == collider->transform().changeCount() && std::memcmp(&center, &poseCenter, sizeof(Vec3)) == 0;
}

namespace {

// Separating-axis test of two boxes: they overlap when, on every one of the 15 candidate axes,
// their projections overlap by more than the slop.
bool BoxesOverlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB) {
  const btVector3 ha = a.getHalfExtentsWithMargin();
  const btVector3 hb = b.getHalfExtentsWithMargin();
  const btMatrix3x3& ra = poseA.getBasis();
  const btMatrix3x3& rb = poseB.getBasis();
  const btVector3 d = poseB.getOrigin() - poseA.getOrigin();
  btVector3 axesA[3], axesB[3];
  for (int i = 0; i < 3; ++i) {
    axesA[i] = ra.getColumn(i);
    axesB[i] = rb.getColumn(i);
  }
  auto separates = [&](btVector3 axis) {
    const btScalar len = axis.length();
    if (len < 1e-6f) return false;  // parallel edges: the face axes decide
    axis /= len;
    const btScalar radiusA =
        ha.x() * btFabs(axesA[0].dot(axis)) + ha.y() * btFabs(axesA[1].dot(axis)) + ha.z() * btFabs(axesA[2].dot(axis));
    const btScalar radiusB =
        hb.x() * btFabs(axesB[0].dot(axis)) + hb.y() * btFabs(axesB[1].dot(axis)) + hb.z() * btFabs(axesB[2].dot(axis));
    return btFabs(d.dot(axis)) > radiusA + radiusB - kTouchSlop;
  };
  for (int i = 0; i < 3; ++i) {
    if (separates(axesA[i]) || separates(axesB[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separates(axesA[i].cross(axesB[j]))) return false;
    }
  }
  return true;
}

// Closest distance, squared, between segments p0-p1 and q0-q1 (clamped closest points).
btScalar SegmentDistanceSquared(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
  const btVector3 d1 = p1 - p0;
  const btVector3 d2 = q1 - q0;
  const btVector3 r = p0 - q0;
  const btScalar a = d1.length2();
  const btScalar e = d2.length2();
  const btScalar f = d2.dot(r);
  btScalar s = 0;
  btScalar t = 0;
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
  if (a <= SIMD_EPSILON) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denom = a * e - b * b;
      s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

// The two ends of a capsule's axis segment (its core) at `pose`.
void CapsuleEnds(const btCapsuleShape& c, const btTransform& pose, btVector3& from, btVector3& to) {
  const btVector3 half = pose.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
  from = pose.getOrigin() - half;
  to = pose.getOrigin() + half;
}

int CapsulesOverlap(const btCapsuleShape& a, const btTransform& poseA, const btCapsuleShape& b, const btTransform& poseB) {
  const CapsuleMiddle middleA = CapsuleMiddle::Of(a, poseA);
  const CapsuleMiddle middleB = CapsuleMiddle::Of(b, poseB);
  if (const int decided = CapsuleMiddlesOverlap(middleA, middleB); decided >= 0) return decided;
  return CapsuleAxesOverlap(middleA, middleB);
}

// Closest distance, squared, between segment p0-p1 and the box of half extents `half` centred
// at the origin along the axes. Along the segment the squared distance to the box is convex and,
// between the points where the segment crosses a face plane, one quadratic; the least of the
// pieces' minima is the exact answer.
btScalar SegmentBoxDistanceSquared(const btVector3& p0, const btVector3& p1, const btVector3& half) {
  const btVector3 d = p1 - p0;
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const btScalar face : {-half[i], half[i]}) {
      const btScalar t = (face - p0[i]) / d[i];
      if (!(t > 0 && t < 1)) continue;
      int k = n++;
      for (; cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
      cuts[k] = t;
    }
  }
  cuts[n++] = 1;
  auto distanceSquaredAt = [&](btScalar t) {
    btScalar sum = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar out = btFabs(p0[i] + t * d[i]) - half[i];
      if (out > 0) sum += out * out;
    }
    return sum;
  };
  btScalar best = BT_LARGE_FLOAT;
  for (int k = 0; k + 1 < n; ++k) {
    // Which faces the piece lies beyond, read at its middle; the piece's quadratic is least
    // where its derivative vanishes, kept within the piece.
    const btScalar mid = 0.5f * (cuts[k] + cuts[k + 1]);
    btScalar slope = 0;
    btScalar curvature = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar x = p0[i] + mid * d[i];
      if (btFabs(x) > half[i]) {
        slope += (p0[i] - (x > 0 ? half[i] : -half[i])) * d[i];
        curvature += d[i] * d[i];
      }
    }
    const btScalar t = curvature > 0 ? btClamped(-slope / curvature, cuts[k], cuts[k + 1]) : mid;
    best = std::min(best, distanceSquaredAt(t));
  }
  return best;
}

// A capsule overlaps a box when its axis segment comes closer to the box than its radius.
int CapsuleBoxOverlap(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
                      const btTransform& boxPose) {
  btVector3 from, to;
  CapsuleEnds(capsule, capsulePose, from, to);
  const btScalar d2 = SegmentBoxDistanceSquared(boxPose.invXform(from), boxPose.invXform(to), box.getHalfExtentsWithoutMargin());
  return DecideByDistance(d2, capsule.getMargin() + box.getMargin() - kTouchSlop);
}

}  // namespace

CapsuleMiddle CapsuleMiddle::Of(const btCapsuleShape& c, const btTransform& pose) {
  return {c.getRadius(), c.getHalfHeight(), pose.getOrigin(), pose.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight()};
}

// Two capsules overlap when their axis segments come closer than the sum of the radii.
int CapsuleAxesOverlap(const CapsuleMiddle& a, const CapsuleMiddle& b) {
  const btScalar reach = a.radius + b.radius - kTouchSlop;
  return DecideByDistance(
      SegmentDistanceSquared(a.middle - a.halfAxis, a.middle + a.halfAxis, b.middle - b.halfAxis, b.middle + b.halfAxis), reach);
}

bool ShapesOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB) {
  if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return BoxesOverlap(static_cast<const btBoxShape&>(a), poseA, static_cast<const btBoxShape&>(b), poseB);
  }
  if (a.getShapeType() == CAPSULE_SHAPE_PROXYTYPE && b.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const int decided =
        CapsulesOverlap(static_cast<const btCapsuleShape&>(a), poseA, static_cast<const btCapsuleShape&>(b), poseB);
    if (decided >= 0) return decided == 1;
  }
  if (a.getShapeType() == CAPSULE_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const int decided = CapsuleBoxOverlap(static_cast<const btCapsuleShape&>(a), poseA, static_cast<const btBoxShape&>(b), poseB);
    if (decided >= 0) return decided == 1;
  }
  if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const int decided = CapsuleBoxOverlap(static_cast<const btCapsuleShape&>(b), poseB, static_cast<const btBoxShape&>(a), poseA);
    if (decided >= 0) return decided == 1;
  }
  // GJK on the shapes' cores (a capsule's segment, a sphere's centre, a box), then the rounding
  // each shape adds around its core.
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
  if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, result)) {
    return result.distance < a.getMargin() + b.getMargin() - kTouchSlop;
  }
  // Interpenetrating cores lie a whole rounding radius deep; a failed run means they barely touch.
  return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

}  // namespace platform
