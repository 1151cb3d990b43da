/*
 * Works out and applies the launch velocity that carries a body along an arc to a target, and puts
 * it back for another throw. Awake first forces the tuning values into ranges the arithmetic can
 * use. Init finds the body and stores the pose that a reset returns to, so it comes before Launch
 * and ResetToInitialState. Launch asks CalculateVelocity for a velocity and goes ahead only if it
 * is finite; the two state flags then change together with the body's kinematic setting.
 */
#include "game/opponents/projectile.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"

namespace game {

using platform::Log;
using platform::Transform;
using platform::Vec3;

namespace {

constexpr float kMaxSpin = 10;

// Searches depth first, so the earliest match in child order wins. An inactive object ends its
// whole branch, as nothing below it can be active in the hierarchy.
const Transform* FindActiveMark(const Transform& t) {
  if (!t.gameObject().activeInHierarchy()) return nullptr;
  if (t.gameObject().name() == "Mark") return &t;
  for (const Transform* child : t.children()) {
    if (const Transform* mark = FindActiveMark(*child)) return mark;
  }
  return nullptr;
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Projectile::Awake() {
  auto keepInRange = [this](const char* field, float& value, float lo, float hi) {
    // NaN fails both comparisons, so it goes on to be replaced instead of slipping through.
    if (value >= lo && value <= hi) return;
    // A launch angle of 90 becomes 75, and NaN becomes the lower bound, 20. Keeping the angle
    // under 90 also keeps its tangent finite and positive.
    const float kept = std::isnan(value) ? lo : std::fmin(std::fmax(value, lo), hi);
    Log::Warning("Projectile on '" + gameObject().name() + "': " + field + " " + std::to_string(value) + " is outside " +
                 std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(kept));
    value = kept;
  };
  keepInRange("TargetRadius", TargetRadius, 1, 15);
  keepInRange("LaunchAngle", LaunchAngle, 20, 75);
  keepInRange("TargetHeightOffsetFromGround", TargetHeightOffsetFromGround, 0, 10);
}

void Projectile::Init() {
  Log::Info("init");
  rigid_ = gameObject().GetComponent<platform::RigidBody>();
  if (rigid_) {
    rigid_->SetMaxAngularVelocity(kMaxSpin);
    rigid_->SetIsKinematic(true);
  } else {
    Log::Warning("Projectile on '" + gameObject().name() + "' has no RigidBody to throw");
  }
  bTouchingGround_ = true;
  // The pose is taken at the moment of the call, so calling Init again after a move changes where
  // a reset returns to.
  initialPosition_ = transform().position();
  initialRotation_ = transform().rotation();
  bTargetReady_ = true;
  Log::Info(std::string("bTouchingGround: ") + (bTouchingGround_ ? "True" : "False"));
}

void Projectile::ResetToInitialState() {
  Log::Info("ResetToInitialState");
  bTargetReady_ = false;
  if (rigid_) {
    rigid_->SetIsKinematic(true);
    rigid_->SetVelocity(Vec3(0));
  }
  transform().SetPosition(initialPosition_);
  transform().SetRotation(initialRotation_);
  bTargetReady_ = true;
  bTouchingGround_ = true;
}

float Projectile::GetPlatformOffset() const {
  if (!TargetObjectTF) return 0;
  const Transform* mark = FindActiveMark(*TargetObjectTF);
  return mark ? mark->localPosition().y : 0;
}

Vec3 Projectile::CalculateVelocity() {
  // NaN stands for "no answer", so a missing target and an unreachable one are caught by the same
  // finite test in Launch.
  if (!TargetObjectTF) return Vec3(std::nanf(""));
  Transform& self = transform();
  const Vec3 position = self.position();
  const Vec3 targetPosition = TargetObjectTF->position();
  const Vec3 from(position.x, 0, position.z);
  const Vec3 to(targetPosition.x, 0, targetPosition.z);
  // Face the target level, at the projectile's own height: the throw below is worked out
  // for a forward direction with no pitch, whatever height the projectile stands at.
  self.LookAt(Vec3(to.x, position.y, to.z));

  const float range = glm::distance(from, to);
  const float gravity = platform::Physics::gravity().y;
  const float slope = std::tan(glm::radians(LaunchAngle));
  const float height = targetPosition.y + GetPlatformOffset() - position.y;
  // Solves the arc for its forward speed. At 45 degrees, range 10, equal heights and gravity -9.81
  // it is sqrt(-981 / -20), about 7.0, and the upward speed is the same. The height must stay
  // below range * slope, here 10: at or above that line the straight aim never passes over the
  // target, and the result is not finite.
  const float vz = std::sqrt(gravity * range * range / (2 * (height - range * slope)));
  const float vy = slope * vz;
  // The speeds are in the projectile's own frame, so this relies on the LookAt above having turned
  // it already.
  return self.TransformDirection(Vec3(0, vy, vz));
}

void Projectile::UpdateTarget(const Vec3& point) {
  if (TargetObjectTF) TargetObjectTF->SetPosition(point);
}

void Projectile::Launch() {
  Log::Info("Launch");
  if (!rigid_ || !TargetObjectTF) {
    Log::Warning("Projectile on '" + gameObject().name() + "': nothing to launch (" + (rigid_ ? "no target" : "not initialised") +
                 ")");
    return;
  }
  // This turns the projectile even if the launch is then refused; its position, flags and body
  // stay as they were.
  const Vec3 velocity = CalculateVelocity();
  if (!IsFinite(velocity)) {
    Log::Warning("Projectile on '" + gameObject().name() + "': the target cannot be reached at a launch angle of " +
                 std::to_string(LaunchAngle) + " degrees; not launched");
    return;
  }
  bTouchingGround_ = false;
  // The body must be dynamic before it is given its velocity, or physics would not carry it along
  // the arc.
  rigid_->SetIsKinematic(false);
  rigid_->SetVelocity(velocity);
  bTargetReady_ = false;
}

void Projectile::SetNewTarget() {
  Log::Info("SetNewTarget");
  if (!TargetObjectTF) return;
  const float angle = platform::Random::Range(0.0f, 360.0f);
  // A unit vector turned about the vertical axis, so multiplying by the radius lands exactly on
  // the ring.
  const Vec3 direction = glm::angleAxis(glm::radians(angle), platform::kUp) * platform::kRight;
  const float scale = RandomizeHeightOffset ? platform::Random::Range(0.2f, 1.0f) : 1.0f;
  const float side = platform::Random::value() > 0.5f ? 1.0f : -1.0f;
  // With radius 5, height offset 2, scale 0.5 and side -1, the target sits 5 units out and 1 unit
  // below the ring.
  TargetObjectTF->SetPosition(direction * TargetRadius + Vec3(0, scale * TargetHeightOffsetFromGround * side, 0));
}

void Projectile::VisitFields(platform::FieldVisitor& v) {
  v.Field("TargetObjectTF", TargetObjectTF);
  v.Field("TargetRadius", TargetRadius);
  v.Field("LaunchAngle", LaunchAngle);
  v.Field("TargetHeightOffsetFromGround", TargetHeightOffsetFromGround);
  v.Field("RandomizeHeightOffset", RandomizeHeightOffset);
  v.Field("hitFx", hitFx);
}

}  // namespace game
