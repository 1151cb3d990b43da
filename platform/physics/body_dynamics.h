#pragma once
// Inside the physics layer only: the Bullet dynamics world that moves dynamic bodies and lets
// them bounce off solid (non-trigger) colliders.

#include <memory>
#include <vector>

#include "platform/physics/collider_proxy.h"

namespace platform {

class BodyDynamics {
 public:
  /// An empty Bullet world with gravity (0, −9.81, 0).
  BodyDynamics();
  /// Every proxy must have left the simulation first.
  ~BodyDynamics();
  BodyDynamics(const BodyDynamics&) = delete;
  BodyDynamics& operator=(const BodyDynamics&) = delete;

  /// Sizes Bullet's lists for `colliders` colliders in the simulation at once and for a pile of
  /// thrown bodies on the ground, so a level's play does not grow them.
  void Reserve(std::size_t colliders);

  /// World gravity, m/s².
  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);

  /// Puts the proxy in the simulation as `mode` at its current pose: re-added when the mode,
  /// its shape or its body's mass changed, moved there otherwise (a teleport for a dynamic
  /// body). Leaving a dynamic mode hands the body's motion back to the RigidBody.
  void Apply(ColliderProxy& proxy, ColliderProxy::Mode mode, bool shapeChanged);
  /// Gives the proxy its simulation body, out of the simulation: made when the proxy first
  /// enters it, or ahead of that for a stocked proxy.
  static void MakeBody(ColliderProxy& proxy);
  /// True if the game moved a dynamic body's transform since the body last wrote it.
  static bool MovedByGame(const ColliderProxy& proxy);
  /// Applies the pending forces, drag and spin caps, advances the dynamic bodies one step and
  /// writes their poses to their transforms.
  void Step(float dt, const std::vector<std::unique_ptr<ColliderProxy>>& proxies);
  /// Number of proxies simulated as dynamic bodies.
  int dynamicCount() const { return dynamicCount_; }

 private:
  void Leave(ColliderProxy& proxy);
  void Enter(ColliderProxy& proxy, ColliderProxy::Mode mode);
  void ApplyMotion(ColliderProxy& proxy, float dt);
  void WriteBack(ColliderProxy& proxy);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  int dynamicCount_ = 0;
};

}  // namespace platform
