/*
 * Holds the settings that colliders are simulated from and passes them on by flag rather than by
 * call. A size setter checks its value, stores it and marks the shape changed;
 * ColliderProxy::RefreshShape later reads the sizes and clears the mark. Enabling and disabling
 * add the collider to the engine's PhysicsWorld and remove it. Field visits bypass the setters, so
 * they mark the shape themselves.
 */
#include "platform/physics/collider.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace platform {

namespace {

// Creation order must hold across every engine of the process (tests make several), so the
// counter belongs to no engine.
std::uint64_t NextCreationIndex() {
  static std::uint64_t next = 0;
  return ++next;
}

// Zero passes, as RefreshShape copes with flat shapes; NaN and infinities fail.
bool IsSize(float v) { return std::isfinite(v) && v >= 0; }

void ReportBadSize(const Component& c, const char* type, const char* field) {
  if (!Engine::HasCurrent()) return;
  const std::string owner = c.gameObject().name();
  Engine::Current().log().Write(LogLevel::Error, std::string(type) + " on '" + owner + "': " + field +
                                                     " must be finite and not negative; kept the old value");
}

}  // namespace

Collider::Collider() : creationIndex_(NextCreationIndex()) { isCollider_ = true; }

// The shape flag and proxy pointer are left at their defaults, so a copy starts with its shape
// unbuilt and no proxy shared with the source.
Collider::Collider(const Collider& other)
    : Component(other),
      center_(other.center_),
      isTrigger_(other.isTrigger_),
      contactGroup_(other.contactGroup_),
      creationIndex_(NextCreationIndex()) {
  isCollider_ = true;
}

Collider::~Collider() = default;

void Collider::Renumber() { creationIndex_ = NextCreationIndex(); }

// No shape mark is needed: the centre only shifts the pose, and PoseFollowsTransform compares it.
void Collider::SetCenter(const Vec3& center) { center_ = center; }

RigidBody* Collider::attachedRigidBody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // A disabled body does not end the search; an enabled one further up still counts.
    if (auto* body = t->gameObject().GetComponent<RigidBody>(); body && body->isActiveAndEnabled()) return body;
  }
  return nullptr;
}

void Collider::OnEnable() { gameObject().engine().System<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() { gameObject().engine().System<PhysicsWorld>().Remove(*this); }

void Collider::VisitFields(FieldVisitor& v) {
  v.Field("center", center_);
  v.Field("isTrigger", isTrigger_);
  // The loader writes the fields directly; the shape is rebuilt from them.
  shapeChanged_ = true;
}

void BoxCollider::SetSize(const Vec3& size) {
  // All three are checked before storing, so one bad component keeps the whole old size.
  if (!IsSize(size.x) || !IsSize(size.y) || !IsSize(size.z)) {
    ReportBadSize(*this, "BoxCollider", "size");
    return;
  }
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("size", size_, AtLeast(0));
}

void SphereCollider::SetRadius(float radius) {
  if (!IsSize(radius)) {
    ReportBadSize(*this, "SphereCollider", "radius");
    return;
  }
  radius_ = radius;
  MarkShapeChanged();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_, AtLeast(0));
}

void CapsuleCollider::SetRadius(float radius) {
  if (!IsSize(radius)) {
    ReportBadSize(*this, "CapsuleCollider", "radius");
    return;
  }
  radius_ = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!IsSize(height)) {
    ReportBadSize(*this, "CapsuleCollider", "height");
    return;
  }
  // A height below the diameter is stored as given; RefreshShape raises it. At scale 1, radius 0.5
  // and height 0.4 give length 1.
  height_ = height;
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
  direction_ = direction;
  MarkShapeChanged();
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_, AtLeast(0));
  v.Field("height", height_, AtLeast(0));
  v.Field("direction", direction_, kAxisNames);
}

}  // namespace platform
