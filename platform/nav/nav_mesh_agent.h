#pragma once
/// A character's navigation agent: walks its object over the navigation mesh to a destination,
/// steering around the other agents.
///
/// While enabled and on the mesh, the agent owns its object's world position: once per frame
/// (Phase::Navigation, after the frame's tweens) it moves the transform along its path and turns
/// it towards where it goes. If game code moves the object itself (placing it, tweening it,
/// moving a parent) by more than a millimetre since the agent last put it, the agent takes that
/// as a warp to the new spot on its next update.
///
/// An agent is on the mesh when a mesh point lies within its reach: 0.5 units across and 1 unit
/// up or down from its position. Enabling an agent, warping it and rebuilding the mesh seat it
/// on the nearest such point; with none in reach it is off the mesh, does not move and blocks
/// nobody until it is moved, warped or the mesh is rebuilt. Disabled agents neither move nor
/// block others.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class NavMeshAgent final : public ComponentOf<NavMeshAgent, Component> {
 public:
  /// An agent with the default settings and no destination.
  NavMeshAgent() = default;
  /// Copies the settings; the copy has no destination and is not on the mesh.
  NavMeshAgent(const NavMeshAgent& other);

  /// Where the agent walks to: the mesh point nearest to it (within 2 units), kept when set off
  /// the mesh and pursued once the agent is on it. Set every frame to chase a moving target.
  Vec3 destination() const { return destination_; }
  void SetDestination(const Vec3& destination);
  /// Top speed, units per second. Default 3.5.
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  /// How fast it speeds up and slows down, units per second². Default 8.
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  /// How fast it turns to face where it goes, degrees per second. Default 120.
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  /// Body radius for steering around others, world units (the object's scale does not change it). Default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Body height, world units. Default 2.
  float height() const { return height_; }
  void SetHeight(float height);
  /// A stopped agent stands still at once and keeps its destination for when it goes again.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  /// Whether it steers around other agents on its way (they steer around it either way; an
  /// agent stopped or with no destination stands, pushed aside but not steering). Default on.
  bool obstacleAvoidance() const { return obstacleAvoidance_; }
  void SetObstacleAvoidance(bool avoid);

  /// Enabled and seated on the navigation mesh.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  /// Current velocity, units per second; zero off the mesh.
  Vec3 velocity() const;
  /// Moves the agent and its object to the mesh point nearest `position` within reach, at rest;
  /// false, and nothing moves, when there is none or the agent is disabled.
  bool Warp(const Vec3& position);

  /// Joins the crowd, seated where its object stands if the mesh is in reach.
  void OnEnable() override;
  /// Leaves the crowd: others no longer steer around it.
  void OnDisable() override;
  /// "speed", "acceleration", "angularSpeed", "radius", "height", "isStopped", "obstacleAvoidance".
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class AgentCrowd;

  bool CheckPositive(float value, const char* what, bool allowZero) const;

  Vec3 destination_{0, 0, 0};
  float speed_ = 3.5f;
  float acceleration_ = 8;
  float angularSpeed_ = 120;
  float radius_ = 0.5f;
  float height_ = 2;
  bool isStopped_ = false;
  bool obstacleAvoidance_ = true;
  // Kept by the navigation world.
  bool hasDestination_ = false;
  bool destinationChanged_ = false;
  bool settingsChanged_ = true;
  int crowdIndex_ = -1;
  Vec3 placedAt_{0, 0, 0};  // where the agent last put (or tried to put) its object
};

}  // namespace platform
