#pragma once
/// Colliders: the shapes behind trigger contacts, overlap queries and rigid bodies.
///
/// A collider takes part in physics while it is enabled and its object is active. Its shape
/// follows the object's world position, rotation and scale (lossyScale) at every physics step,
/// so colliders moved by transform (the scrolling level, tweened characters) need no body.

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class RigidBody;
struct ColliderProxy;

/// The shape kinds a collider can have.
enum class ColliderShape { Box, Sphere, Capsule };

/// Base of `BoxCollider`, `SphereCollider` and `CapsuleCollider`.
class Collider : public Component {
 public:
  /// A new collider, last in creation order so far.
  Collider();
  /// Copies the editor-set fields; the copy is a new collider, later in creation order.
  Collider(const Collider& other);
  /// Leaves the physics world first (through OnDisable).
  ~Collider() override;
  void Renumber() override;

  /// Centre of the shape in the object's local space.
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& center);
  /// A trigger reports contacts and never pushes dynamic bodies.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }

  /// Colliders of one group other than 0 never report contacts to one another: sides that
  /// could never act on each other (a crowd's own members) spare the pair search their piles.
  /// A pair that leaves off reporting this way begins again once their groups differ. Default 0.
  std::uint32_t contactGroup() const { return contactGroup_; }
  void SetContactGroup(std::uint32_t group) { contactGroup_ = group; }
  /// The enabled rigid body on this object or on its nearest ancestor that has one; null when
  /// there is none.
  RigidBody* attachedRigidBody() const;
  /// Which of the three shapes this is.
  virtual ColliderShape shape() const = 0;
  /// Rank in creation order among all colliders (contacts and queries are ordered by it).
  std::uint64_t creationIndex() const { return creationIndex_; }

  /// Joins the physics world: contacts, queries and bodies see it from now on.
  void OnEnable() override;
  /// Leaves the physics world and forgets its overlaps.
  void OnDisable() override;
  /// "center" and "isTrigger".
  void VisitFields(FieldVisitor& v) override;

 protected:
  /// Size fields changed: the physics shape is rebuilt at the next step or query.
  void MarkShapeChanged() { shapeChanged_ = true; }

 private:
  friend struct ColliderProxy;
  friend class PhysicsWorld;

  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
  std::uint32_t contactGroup_ = 0;
  std::uint64_t creationIndex_;
  bool shapeChanged_ = true;
  ColliderProxy* proxy_ = nullptr;  // set while the physics world holds the collider
};

/// An oriented box.
class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
 public:
  /// Full edge lengths in the object's local space. Default (1, 1, 1).
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size);

  /// Always `ColliderShape::Box`.
  ColliderShape shape() const override { return ColliderShape::Box; }
  /// The base fields and "size".
  void VisitFields(FieldVisitor& v) override;

 private:
  Vec3 size_{1, 1, 1};
};

/// A sphere; under non-uniform scale it takes the largest axis scale.
class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
 public:
  /// Radius in local units. Default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  /// Always `ColliderShape::Sphere`.
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  /// The base fields and "radius".
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
};

/// A capsule along one local axis: a cylinder with hemispherical caps.
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
 public:
  /// A local axis.
  enum class Axis { X, Y, Z };
  /// How the asset files write an `Axis`.
  static constexpr std::array<const char*, 3> kAxisNames{"X", "Y", "Z"};

  /// Cap radius in local units; scaled by the larger of the two cross-axis scales. Default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Full length, caps included, in local units; never less than the diameter. Default 2.
  float height() const { return height_; }
  void SetHeight(float height);
  /// The local axis the capsule runs along. Default Y.
  Axis direction() const { return direction_; }
  void SetDirection(Axis direction);

  /// Always `ColliderShape::Capsule`.
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  /// The base fields, "radius", "height" and "direction".
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

}  // namespace platform
