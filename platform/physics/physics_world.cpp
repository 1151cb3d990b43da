#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "platform/physics/body_dynamics.h"
#include "platform/physics/bullet_blocks.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_proxy.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/trigger_pairs.h"

namespace platform {

namespace {

bool Live(const Collider* c) { return c && c->isActiveAndEnabled(); }

// The objects carrying a body, sorted by address: found by a binary search, and bodies coming
// and going (pooled characters) cost no allocation once the list has held as many.
class BodyOwners {
 public:
  bool empty() const { return owners_.empty(); }
  RigidBody* Find(const SceneObject* obj) const {
    auto it = LowerBound(obj);
    return it != owners_.end() && it->first == obj ? it->second : nullptr;
  }
  bool contains(const SceneObject* obj) const { return Find(obj) != nullptr; }
  /// False when the object has a body already.
  bool Insert(const SceneObject* obj, RigidBody* body) {
    auto it = LowerBound(obj);
    if (it != owners_.end() && it->first == obj) return false;
    owners_.insert(it, {obj, body});
    return true;
  }
  void Reserve(std::size_t count) { owners_.reserve(count); }
  void Erase(const SceneObject* obj) {
    auto it = LowerBound(obj);
    if (it != owners_.end() && it->first == obj) owners_.erase(it);
  }

 private:
  using Entry = std::pair<const SceneObject*, RigidBody*>;
  std::vector<Entry>::const_iterator LowerBound(const SceneObject* obj) const {
    return std::lower_bound(owners_.begin(), owners_.end(), obj,
                            [](const Entry& e, const SceneObject* o) { return std::less<>()(e.first, o); });
  }
  std::vector<Entry> owners_;
};

ColliderProxy::Mode WantedMode(const ColliderProxy& p) {
  if (p.drives && !p.drives->isKinematic()) return ColliderProxy::Mode::Dynamic;
  return p.collider->isTrigger() ? ColliderProxy::Mode::QueryOnly : ColliderProxy::Mode::Solid;
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Pending {
    Ref<Collider> first;
    Ref<Collider> second;
  };

  explicit Impl(Engine& e) : engine(e), queryBox(btVector3(0.5f, 0.5f, 0.5f)) {
    queryBox.setMargin(0);
    proxies.reserve(256);
  }
  ~Impl() {
    for (auto& p : proxies) dynamics.Apply(*p, ColliderProxy::Mode::QueryOnly, false);
  }

  const SceneObject* BodyOwnerOf(const Collider& c) const {
    if (owners.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
      if (owners.contains(&t->gameObject())) return &t->gameObject();
    }
    return nullptr;
  }

  void FindBodyOwner(ColliderProxy& p) const {
    p.bodyOwner = BodyOwnerOf(*p.collider);
    p.ownerBodyChanges = bodyChanges;
  }

  static ColliderProxy* FirstProxyOn(const SceneObject& obj) {
    for (const auto& c : obj.components()) {
      if (auto* collider = ComponentAs<Collider>(c.get()); collider && collider->proxy_) return collider->proxy_;
    }
    return nullptr;
  }

  // A body moves the first enabled collider on its own object; bodies and colliders come and
  // go, so the link is settled again before the step that needs it, for the bodies whose
  // object's colliders changed.
  void ResolveBodies() {
    for (RigidBody* body : bodies) {
      if (!body->driverStale_) continue;
      body->driverStale_ = false;
      ColliderProxy* driver = FirstProxyOn(body->gameObject());
      if (driver == body->driver_) continue;
      if (ColliderProxy* old = body->driver_) {
        if (old->mode == ColliderProxy::Mode::Dynamic) {
          dynamics.Apply(*old, old->collider->isTrigger() ? ColliderProxy::Mode::QueryOnly : ColliderProxy::Mode::Solid, false);
        }
        old->drives = nullptr;
      }
      body->driver_ = driver;
      if (driver) driver->drives = body;
    }
  }

  void WarnAboutBodiesWithoutShape() {
    for (RigidBody* body : bodies) {
      if (!body->driver_ && !body->isKinematic() && !body->warnedNoCollider_) {
        body->warnedNoCollider_ = true;
        engine.log().Write(LogLevel::Warning, "RigidBody on '" + body->gameObject().name() +
                                                  "' has no enabled collider on its object: it will not move");
      }
    }
  }

  // Brings every collider to where its transform (or its body) says it is.
  void Sync() {
    if (bodiesChanged) {
      bodiesChanged = false;
      ResolveBodies();
    }
    for (auto& owned : proxies) {
      ColliderProxy& p = *owned;
      const bool poseFollows = p.PoseFollowsTransform();
      // The body a collider belongs to changes only with the bodies or with the hierarchy above
      // it, and a change to the hierarchy moves the transform's change count on.
      if (!poseFollows || p.ownerBodyChanges != bodyChanges) FindBodyOwner(p);
      const ColliderProxy::Mode want = WantedMode(p);
      // Most colliders stand still: a shape and pose worked out from an unchanged transform
      // would come out the same again.
      if (want == p.mode && want != ColliderProxy::Mode::Dynamic && !p.collider->shapeChanged_ && poseFollows) {
        dynamics.Apply(p, want, false);
        continue;
      }
      const bool resized = p.RefreshShape();
      const bool bodyHoldsPose =
          p.mode == ColliderProxy::Mode::Dynamic && want == ColliderProxy::Mode::Dynamic && !BodyDynamics::MovedByGame(p);
      if (bodyHoldsPose && !resized && p.drives->mass() == p.appliedMass) {
        p.SetPose(p.simBody->getWorldTransform());
        continue;
      }
      if (bodyHoldsPose) {
        p.SetPose(p.simBody->getWorldTransform());
      } else {
        p.SetPoseFromTransform();
      }
      dynamics.Apply(p, want, resized);
    }
  }

  void Simulate() {
    Sync();
    WarnAboutBodiesWithoutShape();
    dynamics.Step(engine.time().fixedDeltaTime, proxies);
    began.clear();
    pairs.Update(began);
    for (const ContactPair& c : began) pending.push_back({c.first->collider, c.second->collider});
  }

  void Deliver() {
    for (std::size_t i = 0; i < pending.size(); ++i) {
      // Each side is checked just before it is told: an earlier handler may have changed it.
      // A first side that switched its own collider off still lets this contact reach the
      // second (a kick that ends the kicker's contacts is still felt by what it kicked).
      if (Live(pending[i].first.Get()) && Live(pending[i].second.Get())) {
        pending[i].first->gameObject().SendTriggerEnter(*pending[i].second);
        const Collider* first = pending[i].first.Get();
        if (first && first->gameObject().activeInHierarchy() && Live(pending[i].second.Get())) {
          pending[i].second->gameObject().SendTriggerEnter(*pending[i].first);
        }
      }
    }
    pending.clear();
  }

  Engine& engine;
  BodyDynamics dynamics;
  TriggerPairs pairs;
  std::vector<std::unique_ptr<ColliderProxy>> proxies;  // in the order they were enabled
  // Proxies of disabled colliders, out of the simulation, kept for the next colliders enabled:
  // pooled characters coming and going in play then make no shapes, bodies or lists.
  std::vector<std::unique_ptr<ColliderProxy>> spare;
  std::vector<RigidBody*> bodies;
  BodyOwners owners;
  std::uint64_t bodyChanges = 0;  // grows as bodies join or leave `owners`
  bool bodiesChanged = false;
  std::vector<ContactPair> began;
  std::vector<Pending> pending;
  btBoxShape queryBox;
};

PhysicsWorld::PhysicsWorld(Engine& engine) {
  RouteBulletAllocations();
  impl_ = std::make_unique<Impl>(engine);
  engine.AddPhaseHook(Phase::PhysicsSimulation, [this] { impl_->Simulate(); });
  engine.AddPhaseHook(Phase::PhysicsContacts, [this] { impl_->Deliver(); });
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->dynamics.gravity(); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    impl_->engine.log().Write(LogLevel::Error, "Physics gravity must be finite; kept the old value");
    return;
  }
  impl_->dynamics.SetGravity(gravity);
}

const std::string& PhysicsWorld::firstHearerTag() const { return impl_->pairs.firstHearerTag(); }

void PhysicsWorld::SetFirstHearerTag(std::string tag) { impl_->pairs.SetFirstHearerTag(std::move(tag)); }

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents) {
  std::vector<Collider*> found;
  OverlapBox(center, halfExtents, found);
  return found;
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& found) {
  found.clear();
  const bool finite = std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z);
  if (!finite || !(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0) ||
      !std::isfinite(halfExtents.x + halfExtents.y + halfExtents.z)) {
    impl_->engine.log().Write(LogLevel::Error, "Physics.OverlapBox needs a finite centre and finite half extents of at least 0");
    return;
  }
  impl_->Sync();
  impl_->queryBox.setImplicitShapeDimensions(ToBullet(halfExtents));
  const btTransform pose(btQuaternion::getIdentity(), ToBullet(center));
  const btVector3 lo = ToBullet(center - halfExtents);
  const btVector3 hi = ToBullet(center + halfExtents);
  for (const auto& p : impl_->proxies) {
    if (p->aabbMin.x() > hi.x() || p->aabbMax.x() < lo.x() || p->aabbMin.y() > hi.y() || p->aabbMax.y() < lo.y() ||
        p->aabbMin.z() > hi.z() || p->aabbMax.z() < lo.z()) {
      continue;
    }
    if (ShapesOverlap(*p->shape, p->pose, impl_->queryBox, pose)) found.push_back(p->collider);
  }
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->creationIndex() < b->creationIndex(); });
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->proxies.size(); }

// A collider waiting to join gets a spare proxy of its shape, unless one is spare already (a
// reload leaves the last level's), and every list a collider or body joins gets room for all.
void PhysicsWorld::ReserveForScene() {
  Impl& w = *impl_;
  // Spare proxies not yet claimed by a collider found asleep, by kind.
  std::array<std::size_t, ColliderProxy::kFitKinds> unclaimed{};
  for (const auto& proxy : w.spare) {
    if (const int kind = proxy->FitKind(); kind >= 0) ++unclaimed[static_cast<std::size_t>(kind)];
  }
  std::size_t bodies = w.bodies.size();
  w.engine.ForEachObjectOfType<RigidBody>([&bodies](RigidBody&) { ++bodies; }, true);
  w.engine.ForEachObjectOfType<Collider>(
      [&](Collider& collider) {
        if (collider.proxy_) return;
        if (const int kind = ColliderProxy::FitKindOf(collider); kind >= 0 && unclaimed[static_cast<std::size_t>(kind)] > 0) {
          --unclaimed[static_cast<std::size_t>(kind)];
          return;
        }
        auto proxy = std::make_unique<ColliderProxy>(collider);
        // Its simulation body too, unless it can only ever be queried: a pooled jewel thrown in
        // the fight is simulated at once, and a solid switched on in the finale joins as one.
        if (!collider.isTrigger() || collider.gameObject().GetComponentInParent<RigidBody>()) BodyDynamics::MakeBody(*proxy);
        w.spare.push_back(std::move(proxy));
      },
      true);
  const std::size_t colliders = w.proxies.size() + w.spare.size();
  w.proxies.reserve(colliders);
  w.spare.reserve(colliders);
  w.pairs.Reserve(colliders);
  w.began.reserve(colliders);
  w.pending.reserve(colliders);
  w.bodies.reserve(bodies);
  w.owners.Reserve(bodies);
  // Any collider may come to be simulated, as a solid or a body.
  ReserveBulletBlocks(colliders);
  w.dynamics.Reserve(colliders);
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.proxy_) return;
  std::unique_ptr<ColliderProxy> proxy;
  auto& spare = impl_->spare;
  if (auto fit = std::find_if(spare.rbegin(), spare.rend(), [&](const auto& p) { return p->Fits(collider); });
      fit != spare.rend()) {
    proxy = std::move(*fit);
    *fit = std::move(spare.back());
    spare.pop_back();
    proxy->Reuse(collider);
  } else {
    proxy = std::make_unique<ColliderProxy>(collider);
  }
  collider.shapeChanged_ = true;
  proxy->RefreshShape();
  proxy->SetPoseFromTransform();
  impl_->FindBodyOwner(*proxy);
  collider.proxy_ = proxy.get();
  impl_->pairs.Add(*proxy);
  impl_->proxies.push_back(std::move(proxy));
  // Only a body on the collider's own object may take it as its shape.
  if (RigidBody* owner = impl_->owners.Find(&collider.gameObject())) {
    owner->driverStale_ = true;
    impl_->bodiesChanged = true;
  }
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderProxy* proxy = collider.proxy_;
  if (!proxy) return;
  impl_->pairs.Remove(*proxy);
  impl_->dynamics.Apply(*proxy, ColliderProxy::Mode::QueryOnly, false);
  if (proxy->drives) {
    proxy->drives->driver_ = nullptr;
    proxy->drives->driverStale_ = true;  // another collider on the object may take over the body
    impl_->bodiesChanged = true;
  }
  collider.proxy_ = nullptr;
  auto& proxies = impl_->proxies;
  auto it = std::find_if(proxies.begin(), proxies.end(), [proxy](const auto& p) { return p.get() == proxy; });
  impl_->spare.push_back(std::move(*it));
  proxies.erase(it);
}

void PhysicsWorld::Add(RigidBody& body) {
  if (!impl_->owners.Insert(&body.gameObject(), &body)) {
    impl_->engine.log().Write(LogLevel::Error,
                              "'" + body.gameObject().name() + "' has more than one RigidBody; only the first counts");
    return;
  }
  ++impl_->bodyChanges;
  body.driverStale_ = true;
  impl_->bodies.push_back(&body);
  impl_->bodiesChanged = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  if (impl_->owners.Find(&body.gameObject()) != &body) return;
  if (ColliderProxy* driver = body.driver_) {
    if (driver->mode == ColliderProxy::Mode::Dynamic) {
      impl_->dynamics.Apply(*driver, driver->collider->isTrigger() ? ColliderProxy::Mode::QueryOnly : ColliderProxy::Mode::Solid,
                            false);
    }
    driver->drives = nullptr;
    body.driver_ = nullptr;
  }
  impl_->owners.Erase(&body.gameObject());
  ++impl_->bodyChanges;
  std::erase(impl_->bodies, &body);
  impl_->bodiesChanged = true;
}

}  // namespace platform
