#pragma once
/// A launcher that throws its own rigid body on a ballistic arc onto a target object.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"

namespace game {

/// Ready (kinematic, at its starting pose) → `Launch` → flying (dynamic) →
/// `ResetToInitialState` → ready. Does nothing on its own: every step is a call.
class Projectile final : public platform::ComponentOf<Projectile> {
 public:
  // Editor-set.
  platform::Ref<platform::Transform> TargetObjectTF;
  /// Radius of the ring round the world origin that `SetNewTarget` picks from; 1 to 15.
  float TargetRadius = 5;
  /// Elevation of the throw in degrees; 20 to 75.
  float LaunchAngle = 45;
  /// Height of a new target above or below the ring; 0 to 10.
  float TargetHeightOffsetFromGround = 0;
  /// Scale that height by a random factor in [0.2, 1].
  bool RandomizeHeightOffset = false;
  platform::Ref<platform::ParticleSystem> hitFx;

  /// Ready to launch.
  bool bTargetReady() const { return bTargetReady_; }
  /// Resting before a launch.
  bool bTouchingGround() const { return bTouchingGround_; }
  int diceIndex() const { return diceIndex_; }

  /// Takes the body on this object (kinematic, spin capped at 10 rad/s), records the starting
  /// pose and marks the projectile ready.
  void Init();
  /// Back to the starting pose, at rest and kinematic.
  void ResetToInitialState();
  /// The velocity that lands the projectile on the target's mark; turns the projectile to face
  /// the target. Not finite when the launch angle cannot reach the target, or there is none.
  platform::Vec3 CalculateVelocity();
  /// Local height of the first active "Mark" under the target (the target included), else 0.
  float GetPlatformOffset() const;
  void UpdateTarget(const platform::Vec3& point);
  /// Throws the body. A target the launch angle cannot reach leaves the projectile ready where
  /// it is, with a warning.
  void Launch();
  /// Moves the target to a random point of the ring, above or below it.
  void SetNewTarget();

  /// Editor values outside their ranges are brought inside them, with a warning.
  void Awake() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool bTargetReady_ = false;
  bool bTouchingGround_ = false;
  platform::Ref<platform::RigidBody> rigid_;
  platform::Vec3 initialPosition_{0, 0, 0};
  platform::Quat initialRotation_{1, 0, 0, 0};
  int diceIndex_ = 0;
};

}  // namespace game
