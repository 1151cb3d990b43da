#pragma once
/// Rigid bodies: what makes a collider fall, fly and spin, and what lets it report contacts.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct ColliderProxy;

/// How `AddForce` and `AddTorque` read their argument.
enum class ForceMode {
  Force,           ///< a force (N) applied over the next physics step
  Acceleration,    ///< an acceleration (m/s²) over the next step, whatever the mass
  Impulse,         ///< an instant change of momentum (N·s)
  VelocityChange,  ///< an instant change of velocity (m/s), whatever the mass
};

/// A body on its own object. Dynamic (the default) it is moved by gravity, velocity and forces
/// and writes its pose back to the transform after each physics step; its shape is the first
/// enabled collider on the same object. Kinematic it follows its transform like a plain
/// collider and ignores velocity and forces.
///
/// Colliders on this object and on its descendants are "attached" to the body; a trigger
/// contact needs at least one side attached to a body (see PhysicsWorld). Destroying or
/// disabling the component leaves its colliders working as plain colliders.
///
/// Moving a dynamic body's transform from game code teleports the body there, keeping its
/// velocity.
class RigidBody final : public ComponentOf<RigidBody, Component> {
 public:
  /// A dynamic body of 1 kg at rest.
  RigidBody() = default;
  /// Copies the editor-set fields; velocities and pending forces are not copied.
  RigidBody(const RigidBody& other);

  /// Kinematic bodies follow their transform. Turning kinematic stops the body dead.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  /// Mass in kilograms, above 0. Default 1.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Fraction of the velocity lost per second (v *= 1 − drag·dt each step). Default 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Fraction of the angular velocity lost per second. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  /// Cap on the spin rate, radians per second. Default 7.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  /// World-space velocity, m/s; (0, 0, 0) while kinematic.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  /// World-space angular velocity, radians per second; (0, 0, 0) while kinematic.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& radiansPerSecond);

  /// Pushes the body at its centre at the next physics step (ignored while kinematic).
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Turns the body about world axes at the next physics step (ignored while kinematic).
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  /// Joins the physics world: its colliders count as attached from the next step or query.
  void OnEnable() override;
  /// Leaves the physics world; its colliders go on as plain colliders.
  void OnDisable() override;
  /// "mass", "drag", "angularDrag" and "isKinematic".
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class PhysicsWorld;
  friend class BodyDynamics;

  bool CheckFinite(const Vec3& v, const char* what) const;
  bool CheckNonNegative(float value, const char* what) const;
  void ClearMotion();

  bool isKinematic_ = false;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  // The body's own motion while the simulation does not hold it (not yet dynamic).
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  // Waiting for the next step: momentum (N·s) and velocity changes, linear and angular.
  Vec3 impulse_{0, 0, 0};
  Vec3 velocityChange_{0, 0, 0};
  Vec3 angularImpulse_{0, 0, 0};
  Vec3 angularVelocityChange_{0, 0, 0};
  ColliderProxy* driver_ = nullptr;  // the collider whose shape the simulation moves
  bool driverStale_ = true;          // the colliders on the object changed since `driver_` was chosen
  bool warnedNoCollider_ = false;
};

}  // namespace platform
