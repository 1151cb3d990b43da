/*
 * Holds a body's settings and motion, and keeps them in one of two places. While a dynamic
 * collider proxy drives the body, velocities are read from and written to its Bullet body;
 * otherwise they live in this object's own fields. Forces and torques never touch Bullet here:
 * they add up in four pending sums, kept for the physics step. Being kinematic overrides both, so
 * velocities read as zero and pushes are dropped.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/collider_proxy.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

// Guards every use of `driver_->simBody` in this file: with no driver, or one in another mode,
// callers fall back to the body's own fields.
bool Simulated(const ColliderProxy* driver) { return driver && driver->mode == ColliderProxy::Mode::Dynamic; }

}  // namespace

// The driver, the pending sums and the velocities take their in-class defaults, so a copy starts
// with no driver and `driverStale_` true instead of sharing the source's proxy. A new setting must
// be added to this list by hand or copies lose it.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf(other),
      isKinematic_(other.isKinematic_),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_) {}

bool RigidBody::CheckFinite(const Vec3& v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  gameObject().engine().log().Write(LogLevel::Error,
                                    "RigidBody on '" + gameObject().name() + "': " + what + " must be finite; ignored");
  return false;
}

bool RigidBody::CheckNonNegative(float value, const char* what) const {
  // Infinity passes `>= 0`, hence the separate finite test. Zero is accepted.
  if (std::isfinite(value) && value >= 0) return true;
  gameObject().engine().log().Write(LogLevel::Error, "RigidBody on '" + gameObject().name() + "': " + what +
                                                         " must be finite and not negative; kept the old value");
  return false;
}

void RigidBody::ClearMotion() {
  velocity_ = angularVelocity_ = Vec3(0);
  // Pending pushes go too; they would otherwise outlast the stop, as AddForce and AddTorque only
  // ever add to them.
  impulse_ = velocityChange_ = angularImpulse_ = angularVelocityChange_ = Vec3(0);
  if (Simulated(driver_)) {
    driver_->simBody->setLinearVelocity(btVector3(0, 0, 0));
    driver_->simBody->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void RigidBody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // ClearMotion writes the fields and the Bullet body directly, because SetVelocity already
  // returns early once `isKinematic_` is set. Turning dynamic again restores no earlier motion.
  if (kinematic) ClearMotion();
}

void RigidBody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    gameObject().engine().log().Write(LogLevel::Error,
                                      "RigidBody on '" + gameObject().name() + "': mass must be above 0; kept the old value");
    return;
  }
  mass_ = mass;
}

void RigidBody::SetDrag(float drag) {
  if (CheckNonNegative(drag, "drag")) drag_ = drag;
}

void RigidBody::SetAngularDrag(float drag) {
  if (CheckNonNegative(drag, "angular drag")) angularDrag_ = drag;
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
  if (CheckNonNegative(radiansPerSecond, "max angular velocity")) maxAngularVelocity_ = radiansPerSecond;
}

Vec3 RigidBody::velocity() const {
  if (isKinematic_) return Vec3(0);
  return Simulated(driver_) ? FromBullet(driver_->simBody->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (isKinematic_ || !CheckFinite(velocity, "velocity")) return;
  if (Simulated(driver_)) {
    driver_->simBody->setLinearVelocity(ToBullet(velocity));
    // Bullet does not wake a sleeping body when its velocity is set, so without this a resting
    // body would stay put.
    driver_->simBody->activate(true);
  } else {
    velocity_ = velocity;
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (isKinematic_) return Vec3(0);
  return Simulated(driver_) ? FromBullet(driver_->simBody->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& radiansPerSecond) {
  if (isKinematic_ || !CheckFinite(radiansPerSecond, "angular velocity")) return;
  if (Simulated(driver_)) {
    driver_->simBody->setAngularVelocity(ToBullet(radiansPerSecond));
    driver_->simBody->activate(true);
  } else {
    angularVelocity_ = radiansPerSecond;
  }
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic_ || !CheckFinite(force, "force")) return;
  const float step = gameObject().engine().time().fixedDeltaTime;
  switch (mode) {
    // Continuous modes are scaled by the step length, instant ones are not: with a step of 0.02 s,
    // a Force of 10 adds 0.2 N·s, while an Impulse of 10 adds all 10. Calls before the same step
    // accumulate.
    case ForceMode::Force: impulse_ += force * step; break;
    // Kept apart from `impulse_` because this sum is already a velocity and must not be divided by
    // the mass.
    case ForceMode::Acceleration: velocityChange_ += force * step; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic_ || !CheckFinite(torque, "torque")) return;
  const float step = gameObject().engine().time().fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force: angularImpulse_ += torque * step; break;
    case ForceMode::Acceleration: angularVelocityChange_ += torque * step; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void RigidBody::OnEnable() { gameObject().engine().System<PhysicsWorld>().Add(*this); }

void RigidBody::OnDisable() { gameObject().engine().System<PhysicsWorld>().Remove(*this); }

void RigidBody::VisitFields(FieldVisitor& v) {
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("isKinematic", isKinematic_);
}

}  // namespace platform
