#pragma once
/// The engine's physics system: colliders and bodies over Bullet, trigger contacts and queries.
///
/// Each physics step (Phase::PhysicsSimulation):
///   1. every collider not moved by a dynamic body takes its pose from its transform; a dynamic
///      body whose transform the game moved is teleported there;
///   2. forces, drag and the spin cap are applied and dynamic bodies advance one fixed step;
///   3. dynamic bodies write their pose back to their transforms;
///   4. overlapping pairs are found on the exact shapes (touching faces do not count).
/// Then, in Phase::PhysicsContacts, each pair that began to overlap since the last step is
/// delivered once to `OnTriggerEnter` of the behaviours on both objects.
///
/// Which pairs report: at least one collider is a trigger, and at least one is attached to a
/// rigid body (its own object's or an ancestor's, kinematic or dynamic). Two plain colliders
/// never report, so scenery moved past other scenery by transform stays quiet while a body,
/// on the collider's object or an ancestor, makes its colliders heard. Colliders attached to the
/// same body do not report against each other. A pair that separates and overlaps again
/// reports again; a collider disabled and enabled again reports its overlaps afresh.
///
/// Order of delivery: pairs in creation order of their colliders (by the earlier-created
/// collider, then the later one). Within a pair, the side whose object carries the world's
/// first-hearer tag hears first (see `SetFirstHearerTag`), otherwise the earlier-created
/// collider. The pairs are gathered before any handler runs; just before each
/// side is told, the colliders are checked again: a pair with a side disabled or deactivated by
/// an earlier handler is skipped, and so is the second side when the first side's handler
/// deactivated the first side's object or gave the second side the same fate. A first side
/// that only switched its own collider off still lets the second hear (a kick that ends the
/// kicker's contacts is felt by what it kicked). So handlers may deactivate, destroy or
/// reparent objects. Objects waiting for destruction at the end of the frame still
/// hear their contacts (they still answer until then).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

class Collider;
class RigidBody;

class PhysicsWorld final : public EngineSystem {
 public:
  /// Hooks the step into Phase::PhysicsSimulation and the delivery into Phase::PhysicsContacts.
  explicit PhysicsWorld(Engine& engine);
  /// Made and destroyed by the engine, after the scene's objects.
  ~PhysicsWorld() override;

  /// World gravity, m/s². Default (0, −9.81, 0).
  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);
  /// Within a contact pair, the side whose object has this tag hears of it first, so a game can
  /// let one kind of object settle a contact before the other side reacts. Default "": the
  /// earlier-created collider hears first.
  const std::string& firstHearerTag() const;
  void SetFirstHearerTag(std::string tag);
  /// See `Physics::OverlapBox`.
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents);
  void OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& found);

  /// Enabled colliders.
  std::size_t colliderCount() const;
  /// See `Physics::ReserveForScene`.
  void ReserveForScene();

  /// Called by colliders as they are enabled.
  void Add(Collider& collider);
  /// Called by colliders as they are disabled.
  void Remove(Collider& collider);
  /// Called by bodies as they are enabled.
  void Add(RigidBody& body);
  /// Called by bodies as they are disabled.
  void Remove(RigidBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
