#include "platform/physics/body_dynamics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"

namespace platform {

namespace {

// Dynamic bodies collide with each other and with solids; solids only with dynamic bodies.
constexpr int kDynamicGroup = 1;
constexpr int kSolidGroup = 2;

// How far a dynamic body's transform may drift from where the body put it before it counts
// as moved by the game (float noise of the world/local round trip stays well below).
constexpr float kMovedDistance = 1e-4f;
constexpr float kMovedTurn = 1e-6f;

float SafeMass(const RigidBody& body) {
  const float mass = body.mass();
  if (std::isfinite(mass) && mass > 0) return mass;
  body.gameObject().engine().log().Write(LogLevel::Error,
                                         "RigidBody on '" + body.gameObject().name() + "': mass must be above 0; using 1");
  return 1;
}

void CapSpin(btRigidBody& body, float maxSpin) {
  const btScalar spin = body.getAngularVelocity().length();
  if (spin > maxSpin) body.setAngularVelocity(body.getAngularVelocity() * (maxSpin / spin));
}

// Bullet keeps its work lists between steps and grows them to the most it has held; these two
// can size them ahead, before play.
class ReservingSolver final : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    // Two friction directions a contact.
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
    m_orderFrictionConstraintPool.reserve(2 * contacts);
  }
};

class ReservingDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void Reserve(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
};

class ReservingWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void Reserve(int objects) {
    m_collisionObjects.reserve(objects);
    m_nonStaticRigidBodies.reserve(objects);
    getSimulationIslandManager()->getUnionFind().allocate(objects);
  }
};

// Bodies in contact at once, as the solver sees them: a shower of jewels on the deck.
constexpr int kTouchingBodies = 64;
constexpr int kContacts = 4 * kTouchingBodies;
// Pairs of tree nodes the broadphase keeps on its stack while it walks its two trees.
constexpr int kTreeWalkDepth = 1024;

// The lists Bullet keeps for its islands, for the bodies and contacts of the island it solves
// and for its broadphase pairs cannot be sized from outside: they grow the first time a pile
// of bodies touches, which would be the first fight of a session. One step of a packed block
// of balls in the still empty world grows them to what a shower of jewels needs; the
// broadphase is reset afterwards, so the world starts as a new one would.
void GrowWorkLists(btDiscreteDynamicsWorld& world, btBroadphaseInterface& broadphase, btDispatcher& dispatcher) {
  constexpr int kSide = 4;
  static_assert(kSide * kSide * kSide == kTouchingBodies);
  // Closer than a diameter, so every ball touches its neighbours along the axes.
  constexpr float kRadius = 0.5f;
  constexpr float kSpacing = 0.8f;
  btSphereShape ball(kRadius);
  btVector3 inertia(0, 0, 0);
  ball.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> balls;
  balls.reserve(kTouchingBodies);
  for (int i = 0; i < kTouchingBodies; ++i) {
    const btVector3 at(static_cast<float>(i % kSide), static_cast<float>(i / kSide % kSide),
                       static_cast<float>(i / (kSide * kSide)));
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &ball, inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at * kSpacing));
    world.addRigidBody(body.get(), kDynamicGroup, kDynamicGroup | kSolidGroup);
    balls.push_back(std::move(body));
  }
  world.stepSimulation(1.0f / 60, 0);
  for (const auto& body : balls) world.removeRigidBody(body.get());
  broadphase.resetPool(&dispatcher);
}

void RecordWritten(ColliderProxy& p) {
  const Transform& t = p.collider->transform();
  p.writtenPosition = t.position();
  p.writtenRotation = t.rotation();
}

}  // namespace

BodyDynamics::BodyDynamics()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<ReservingDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<ReservingSolver>()),
      world_(std::make_unique<ReservingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, -9.81f, 0));
  GrowWorkLists(*world_, *broadphase_, *dispatcher_);
}

BodyDynamics::~BodyDynamics() = default;

void BodyDynamics::Reserve(std::size_t colliders) {
  static_cast<ReservingWorld&>(*world_).Reserve(static_cast<int>(colliders));
  static_cast<ReservingSolver&>(*solver_).Reserve(kTouchingBodies, kContacts);
  static_cast<ReservingDispatcher&>(*dispatcher_).Reserve(static_cast<int>(colliders));
  for (btDbvt& tree : broadphase_->m_sets) tree.m_stkStack.reserve(kTreeWalkDepth);
}

Vec3 BodyDynamics::gravity() const { return FromBullet(world_->getGravity()); }

void BodyDynamics::SetGravity(const Vec3& gravity) { world_->setGravity(ToBullet(gravity)); }

bool BodyDynamics::MovedByGame(const ColliderProxy& p) {
  const Transform& t = p.collider->transform();
  return glm::distance(t.position(), p.writtenPosition) > kMovedDistance ||
         std::abs(glm::dot(t.rotation(), p.writtenRotation)) < 1 - kMovedTurn;
}

void BodyDynamics::Apply(ColliderProxy& p, ColliderProxy::Mode mode, bool shapeChanged) {
  using Mode = ColliderProxy::Mode;
  if (mode == Mode::QueryOnly) {
    if (p.mode != Mode::QueryOnly) Leave(p);
    p.retiredShape.reset();
    return;
  }
  const bool massChanged = mode == Mode::Dynamic && p.drives->mass() != p.appliedMass;
  if (mode != p.mode || shapeChanged || massChanged) {
    if (p.mode != Mode::QueryOnly) Leave(p);
    p.retiredShape.reset();
    Enter(p, mode);
    return;
  }
  btRigidBody& body = *p.simBody;
  body.setWorldTransform(p.pose);
  if (mode == Mode::Dynamic) {
    body.setInterpolationWorldTransform(p.pose);
    body.updateInertiaTensor();
    body.activate(true);
    world_->updateSingleAabb(&body);
    RecordWritten(p);
  }
}

void BodyDynamics::Leave(ColliderProxy& p) {
  btRigidBody& body = *p.simBody;
  if (p.mode == ColliderProxy::Mode::Dynamic) {
    // The body keeps its motion for when it is simulated again.
    if (p.drives && !p.drives->isKinematic()) {
      p.drives->velocity_ = FromBullet(body.getLinearVelocity());
      p.drives->angularVelocity_ = FromBullet(body.getAngularVelocity());
    }
    --dynamicCount_;
  }
  world_->removeRigidBody(&body);
  p.mode = ColliderProxy::Mode::QueryOnly;
}

void BodyDynamics::MakeBody(ColliderProxy& p) {
  p.simBody = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, p.shape.get()));
}

void BodyDynamics::Enter(ColliderProxy& p, ColliderProxy::Mode mode) {
  if (!p.simBody) MakeBody(p);
  btRigidBody& body = *p.simBody;
  body.setCollisionShape(p.shape.get());
  body.setWorldTransform(p.pose);
  body.setInterpolationWorldTransform(p.pose);
  const int responseless = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (mode == ColliderProxy::Mode::Solid) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() & ~responseless) | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    world_->addRigidBody(&body, kSolidGroup, kDynamicGroup);
    // A moving obstacle must stay awake to wake what it runs into.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    RigidBody& rb = *p.drives;
    const float mass = SafeMass(rb);
    btVector3 inertia(0, 0, 0);
    p.shape->calculateLocalInertia(mass, inertia);
    const bool trigger = p.collider->isTrigger();
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    flags = trigger ? (flags | responseless) : (flags & ~responseless);
    body.setCollisionFlags(flags);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(0, 0);  // drag is applied by ApplyMotion, with the game's meaning
    body.setLinearVelocity(ToBullet(rb.velocity_));
    body.setAngularVelocity(ToBullet(rb.angularVelocity_));
    // A trigger body falls through everything: it only moves.
    world_->addRigidBody(&body, kDynamicGroup, trigger ? 0 : (kDynamicGroup | kSolidGroup));
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    p.appliedMass = rb.mass();
    ++dynamicCount_;
    RecordWritten(p);
  }
  p.mode = mode;
}

void BodyDynamics::ApplyMotion(ColliderProxy& p, float dt) {
  RigidBody& rb = *p.drives;
  btRigidBody& body = *p.simBody;
  const Vec3 zero(0);
  if (rb.impulse_ != zero || rb.velocityChange_ != zero || rb.angularImpulse_ != zero || rb.angularVelocityChange_ != zero) {
    body.activate(true);
    body.applyCentralImpulse(ToBullet(rb.impulse_));
    body.setLinearVelocity(body.getLinearVelocity() + ToBullet(rb.velocityChange_));
    body.applyTorqueImpulse(ToBullet(rb.angularImpulse_));
    body.setAngularVelocity(body.getAngularVelocity() + ToBullet(rb.angularVelocityChange_));
    rb.impulse_ = rb.velocityChange_ = rb.angularImpulse_ = rb.angularVelocityChange_ = zero;
  }
  if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() * std::max(0.0f, 1 - rb.drag_ * dt));
  if (rb.angularDrag_ > 0) body.setAngularVelocity(body.getAngularVelocity() * std::max(0.0f, 1 - rb.angularDrag_ * dt));
  // Capped before integration as well as after it, so the cap holds for the whole step.
  CapSpin(body, rb.maxAngularVelocity_);
}

void BodyDynamics::WriteBack(ColliderProxy& p) {
  btRigidBody& body = *p.simBody;
  CapSpin(body, p.drives->maxAngularVelocity_);
  const btTransform& pose = body.getWorldTransform();
  Transform& t = p.collider->transform();
  const Quat rotation = FromBullet(pose.getRotation());
  t.SetRotation(rotation);
  t.SetPosition(FromBullet(pose.getOrigin()) - rotation * (p.collider->center() * t.lossyScale()));
  RecordWritten(p);
  p.SetPose(pose);
}

void BodyDynamics::Step(float dt, const std::vector<std::unique_ptr<ColliderProxy>>& proxies) {
  if (dynamicCount_ == 0 || dt <= 0) return;
  for (const auto& p : proxies) {
    if (p->mode == ColliderProxy::Mode::Dynamic) ApplyMotion(*p, dt);
  }
  world_->stepSimulation(dt, 0);
  for (const auto& p : proxies) {
    if (p->mode == ColliderProxy::Mode::Dynamic) WriteBack(*p);
  }
}

}  // namespace platform
