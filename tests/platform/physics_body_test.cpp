// Rigid bodies against analytic expectations: throws under gravity, spin from a torque, the
// spin cap, kinematic hand-overs, teleports by transform, solids versus triggers.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class PhysicsBodies : public ::testing::Test {
 protected:
  // A unit cube with a body, resting kinematic until thrown, as a jewel waits in its pool.
  RigidBody& Cube(const std::string& name, Vec3 position, float mass = 1) {
    SceneObject& obj = engine.CreateObject(name);
    obj.transform().SetPosition(position);
    obj.AddComponent<BoxCollider>();
    auto& body = obj.AddComponent<RigidBody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
    return body;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Tick(kDt);
  }

  Engine engine;
};

// Semi-implicit Euler, as the simulation integrates: v += g·dt, then x += v·dt.
float FallAfter(int steps, float v0, float g) {
  const float n = static_cast<float>(steps);
  return n * v0 * kDt + g * kDt * kDt * n * (n + 1) / 2;
}

TEST_F(PhysicsBodies, ThrownBodyFollowsItsArcUnderGravity) {
  const struct {
    int steps;
    float gravity;
  } cases[] = {{1, -9.81f}, {30, -9.81f}, {90, -9.81f}, {60, -1.0f}, {60, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps at g = " << c.gravity);
    Physics::SetGravity(Vec3(0, c.gravity, 0));
    RigidBody& jewel = Cube("jewel", Vec3(0, 10, 0), 2);
    jewel.SetIsKinematic(false);
    jewel.AddForce(Vec3(0, 5, 5), ForceMode::Impulse);  // 2 kg: (0, 2.5, 2.5) m/s
    Step(c.steps);
    const Vec3 p = jewel.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 10 + FallAfter(c.steps, 2.5f, c.gravity), 1e-3f);
    EXPECT_NEAR(p.z, FallAfter(c.steps, 2.5f, 0), 1e-3f);
    EXPECT_NEAR(jewel.velocity().y, 2.5f + c.gravity * kDt * static_cast<float>(c.steps), 1e-3f);
    engine.Destroy(jewel.gameObject());
    Step();
  }
}

// A unit cube of 1 kg has the moment of inertia 1/6 about each axis: a torque T held for one
// step changes the spin by 6·T·dt, then the angular drag of 0.05 per second and the cap apply.
TEST_F(PhysicsBodies, TorqueSpinsTheBodyUpToTheCap) {
  Physics::SetGravity(Vec3(0));
  const struct {
    float torque;
    float cap;
    float spin;
  } cases[] = {{10, 7, 1.0f}, {-10, 7, -1.0f}, {100, 7, 7}, {100, 9, 9}, {1000, 20, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "torque " << c.torque << ", cap " << c.cap);
    RigidBody& jewel = Cube("jewel", Vec3(0));
    jewel.SetIsKinematic(false);
    jewel.SetMaxAngularVelocity(c.cap);
    jewel.AddTorque(Vec3(0, 0, c.torque));
    const float decay = 1 - 0.05f * kDt;
    const float first = std::abs(c.spin) < c.cap ? c.spin * decay : c.spin;
    Step();
    EXPECT_NEAR(jewel.angularVelocity().z, first, 1e-3f * c.cap);
    EXPECT_NEAR(jewel.angularVelocity().x, 0, 1e-4f);

    // The cube turns about z by the sum of its spins; read the angle off the rotation.
    Step(9);
    float turned = 0;
    for (int k = 0; k < 10; ++k) turned += first * std::pow(decay, static_cast<float>(k)) * kDt;
    const Quat q = jewel.transform().rotation();
    EXPECT_NEAR(std::remainder(2 * std::atan2(q.z, q.w) - turned, 2 * glm::pi<float>()), 0, 1e-3f * c.cap);
    engine.Destroy(jewel.gameObject());
    Step();
  }
}

TEST_F(PhysicsBodies, KinematicFollowsItsTransformAndDynamicWritesItsOwn) {
  SceneObject& hand = engine.CreateObject("hand");
  RigidBody& jewel = Cube("jewel", Vec3(0, 5, 0));
  jewel.transform().SetParent(&hand.transform());
  Step(10);
  EXPECT_EQ(jewel.transform().position(), Vec3(0, 5, 0));  // kinematic: gravity does nothing
  hand.transform().SetPosition(Vec3(3, 0, 0));
  Step();
  ASSERT_EQ(Physics::OverlapBox(Vec3(3, 5, 0), Vec3(0.1f)).size(), 1u);

  jewel.SetIsKinematic(false);
  Step(30);
  const Vec3 fallen = jewel.transform().position();
  EXPECT_NEAR(fallen.y, 5 + FallAfter(30, 0, -9.81f), 1e-3f);
  EXPECT_EQ(Physics::OverlapBox(fallen, Vec3(0.1f)).size(), 1u);  // its collider went with it

  // Moving the transform teleports the body; it keeps falling from there at the same speed.
  const float speed = jewel.velocity().y;
  jewel.transform().SetPosition(Vec3(-4, 20, 0));
  Step();
  EXPECT_NEAR(jewel.transform().position().y, 20 + (speed - 9.81f * kDt) * kDt, 1e-3f);
  EXPECT_NEAR(jewel.transform().position().x, -4, 1e-4f);

  // Turning kinematic freezes it where it is, and it follows its parent again.
  jewel.SetIsKinematic(true);
  EXPECT_EQ(jewel.velocity(), Vec3(0));
  const Vec3 frozen = jewel.transform().position();
  Step(5);
  EXPECT_EQ(jewel.transform().position(), frozen);
  hand.transform().Translate(Vec3(0, 1, 0), Space::World);
  Step();
  EXPECT_EQ(Physics::OverlapBox(frozen + Vec3(0, 1, 0), Vec3(0.1f)).size(), 1u);
}

TEST_F(PhysicsBodies, DestroyedBodyStopsMovingItsObject) {
  RigidBody& body = Cube("jewel", Vec3(0, 5, 0));
  body.SetIsKinematic(false);
  Transform& jewel = body.transform();
  Step(10);
  engine.Destroy(body);
  Step();
  const Vec3 left = jewel.position();
  EXPECT_LT(left.y, 5);
  Step(10);
  EXPECT_EQ(jewel.position(), left);
}

// A body falls only while its own object has an enabled collider, whichever one it is, and as
// colliders are added, switched off and on again.
TEST_F(PhysicsBodies, BodyMovesWithWhicheverColliderItsObjectHas) {
  SceneObject& obj = engine.CreateObject("jewel");
  obj.transform().SetPosition(Vec3(0, 50, 0));
  obj.AddComponent<RigidBody>();
  float y = obj.transform().position().y;
  auto fell = [&] {
    Step(5);
    const float now = obj.transform().position().y;
    const bool moved = now < y;
    y = now;
    return moved;
  };
  EXPECT_FALSE(fell()) << "no collider yet";
  auto& sphere = obj.AddComponent<SphereCollider>();
  EXPECT_TRUE(fell()) << "a sphere added";
  auto& box = obj.AddComponent<BoxCollider>();
  box.SetIsTrigger(true);  // a solid second collider would stand in the first one's way
  EXPECT_TRUE(fell()) << "a box added after the sphere";
  sphere.SetEnabled(false);
  EXPECT_TRUE(fell()) << "the box took over from the sphere";
  box.SetEnabled(false);
  EXPECT_FALSE(fell()) << "both switched off";
  sphere.SetEnabled(true);
  EXPECT_TRUE(fell()) << "the sphere back on";
}

// Bodies bounce off solid colliders; triggers let them through.
TEST_F(PhysicsBodies, SolidsStopBodiesAndTriggersDoNot) {
  for (const bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger floor" : "solid floor");
    SceneObject& floor = engine.CreateObject("floor");
    auto& box = floor.AddComponent<BoxCollider>();
    box.SetSize(Vec3(10, 1, 10));
    box.SetIsTrigger(trigger);
    RigidBody& jewel = Cube("jewel", Vec3(0, 3, 0));
    jewel.SetIsKinematic(false);
    Step(180);
    const float y = jewel.transform().position().y;
    if (trigger) {
      EXPECT_LT(y, -5);
    } else {
      EXPECT_NEAR(y, 1.0f, 0.05f);  // resting on the floor's top face at 0.5
    }
    engine.Destroy(floor);
    engine.Destroy(jewel.gameObject());
    Step();
  }
}

TEST_F(PhysicsBodies, BadValuesAreRejectedWithAnError) {
  RigidBody& body = Cube("jewel", Vec3(0));
  body.SetIsKinematic(false);
  std::vector<std::string> errors;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  const std::function<void()> bad[] = {
      [&] { body.SetMass(0); },
      [&] { body.SetMass(-2); },
      [&] { body.SetDrag(-1); },
      [&] { body.AddForce(Vec3(NAN, 0, 0)); },
      [&] { body.SetVelocity(Vec3(0, INFINITY, 0)); },
      [&] { body.gameObject().GetComponent<BoxCollider>()->SetSize(Vec3(1, -1, 1)); },
      [&] { Physics::SetGravity(Vec3(0, NAN, 0)); },
  };
  for (const auto& act : bad) act();
  EXPECT_EQ(errors.size(), std::size(bad));
  EXPECT_EQ(body.mass(), 1);
  EXPECT_EQ(body.gameObject().GetComponent<BoxCollider>()->size(), Vec3(1));
  Step();
  EXPECT_EQ(body.velocity().x, 0);
  EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

// Counts the contacts it hears without allocating.
class Tally final : public ComponentOf<Tally> {
 public:
  int* count = nullptr;
  void OnTriggerEnter(Collider&) override { ++*count; }
};

// The benchmark's scene, in miniature of time: triggers moving by transform, bodies bouncing.
TEST_F(PhysicsBodies, SteadyStepsAllocateNothing) {
  int contacts = 0;
  SceneObject& world = engine.CreateObject("world");
  SceneObject& crowd = engine.CreateObject("crowd");
  crowd.AddComponent<RigidBody>().SetIsKinematic(true);
  for (int i = 0; i < 100; ++i) {
    SceneObject& tile = engine.CreateObject("tile", &(i < 60 ? crowd : world).transform());
    tile.transform().SetLocalPosition(Vec3(1.4f * static_cast<float>(i % 3), 0, 1.4f * static_cast<float>(i / 3)));
    tile.AddComponent<BoxCollider>().SetIsTrigger(true);
    tile.AddComponent<Tally>().count = &contacts;
  }
  for (int i = 0; i < 400; ++i) {
    SceneObject& human = engine.CreateObject("human", &world.transform());
    human.transform().SetLocalPosition(Vec3(0.35f * static_cast<float>(i % 12), 0.5f, 0.7f * static_cast<float>(i / 12)));
    auto& capsule = human.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.15f);
    capsule.SetHeight(0.8f);
    capsule.SetIsTrigger(true);
    human.AddComponent<RigidBody>().SetIsKinematic(true);
  }
  SceneObject& deck = engine.CreateObject("deck");
  deck.transform().SetPosition(Vec3(2, -3, 20));
  deck.AddComponent<BoxCollider>().SetSize(Vec3(10, 1, 10));
  for (int i = 0; i < 50; ++i) {
    RigidBody& jewel = Cube("jewel", Vec3(static_cast<float>(i % 5), -1 + 0.6f * static_cast<float>(i / 5), 18 + 0.3f * (i % 3)));
    jewel.transform().SetLocalScale(Vec3(0.3f));
    jewel.SetIsKinematic(false);
  }
  // The world sweeps back and forth, so every step sees pairs begin and end.
  auto sweep = [&](int step) { world.transform().SetPosition(Vec3(0, 0, 2.0f * std::sin(0.3f * static_cast<float>(step)))); };
  int step = 0;
  for (; step < 120; ++step) {
    sweep(step);
    Step();
  }
  const int heardBefore = contacts;
  testsupport::AllocationCounter counter;
  for (; step < 240; ++step) {
    sweep(step);
    Step();
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GT(contacts, heardBefore);
}

}  // namespace

namespace {

// Pooled characters handed out and taken back in play: their colliders are disabled and enabled
// again, and once every kind has been seen that costs no allocation.
TEST_F(PhysicsBodies, CollidersComingAndGoingAllocateNothingOnceWarm) {
  int contacts = 0;
  SceneObject& tile = engine.CreateObject("tile");
  tile.AddComponent<BoxCollider>().SetIsTrigger(true);
  tile.AddComponent<Tally>().count = &contacts;
  std::vector<SceneObject*> pool;
  for (int i = 0; i < 40; ++i) {
    SceneObject& human = engine.CreateObject("human");
    human.transform().SetPosition(Vec3(0.1f * static_cast<float>(i % 5), 0.2f, 0.1f * static_cast<float>(i / 5)));
    auto& capsule = human.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.08f);
    capsule.SetHeight(0.44f);
    capsule.SetIsTrigger(true);
    human.AddComponent<RigidBody>().SetIsKinematic(true);
    pool.push_back(&human);
  }
  // Half the pool out, half in, swapping every few steps.
  auto cycle = [&](int round) {
    for (std::size_t i = 0; i < pool.size(); ++i) pool[i]->SetActive((i + static_cast<std::size_t>(round)) % 2 == 0);
    Step(3);
  };
  int round = 0;
  for (; round < 6; ++round) cycle(round);
  const int heardBefore = contacts;
  testsupport::AllocationCounter counter;
  for (; round < 20; ++round) cycle(round);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GT(contacts, heardBefore);  // each coming back is heard again
}

// A pool's people first woken during play, as captures wake them: the scene's reservation made
// their colliders ready, so the first waking is as free as any later one. They stand in pairs,
// each touching its partner only.
TEST_F(PhysicsBodies, CollidersWokenForTheFirstTimeAllocateNothingOnceTheSceneIsReserved) {
  int contacts = 0;
  std::vector<SceneObject*> sleepers;
  for (int i = 0; i < 60; ++i) {
    SceneObject& human = engine.CreateObject("human");
    human.SetActive(false);
    human.transform().SetPosition(Vec3(0.5f * static_cast<float>(i / 2) + 0.06f * static_cast<float>(i % 2), 0.2f, 0));
    // Every kind of spare: a capsule along each of two axes, a sphere, a box.
    if (i % 4 < 2) {
      auto& capsule = human.AddComponent<CapsuleCollider>();
      capsule.SetRadius(0.05f);
      capsule.SetHeight(0.3f);
      if (i % 4 == 1) capsule.SetDirection(CapsuleCollider::Axis::X);
      capsule.SetIsTrigger(true);
    } else if (i % 4 == 2) {
      auto& sphere = human.AddComponent<SphereCollider>();
      sphere.SetRadius(0.05f);
      sphere.SetIsTrigger(true);
    } else {
      auto& box = human.AddComponent<BoxCollider>();
      box.SetSize(Vec3(0.1f));
      box.SetIsTrigger(true);
    }
    human.AddComponent<RigidBody>().SetIsKinematic(true);
    human.AddComponent<Tally>().count = &contacts;
    sleepers.push_back(&human);
  }
  Step(2);
  Physics::ReserveForScene();
  {
    testsupport::AllocationCounter again;
    Physics::ReserveForScene();
    EXPECT_LE(again.count(), 1u) << "a second reservation, as a reload makes, made spares again";
  }
  testsupport::AllocationCounter counter;
  for (std::size_t i = 0; i < sleepers.size(); ++i) {
    sleepers[i]->SetActive(true);
    if (i % 10 == 9) Step();
  }
  Step(2);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(contacts, 60);  // each one woken hears its partner
}

// The front of a crowd runs into the flag all at once: far more characters touch the one
// collider than any touches in the crowd, and their meeting is still free once the scene is
// reserved, the first time as every later one.
TEST_F(PhysicsBodies, OneColliderMetByManyAtOnceAllocatesNothingOnceTheSceneIsReserved) {
  int contacts = 0;
  SceneObject& flag = engine.CreateObject("flag");
  flag.transform().SetPosition(Vec3(0, 0.2f, -5));
  flag.AddComponent<BoxCollider>().SetSize(Vec3(8, 1, 0.5f));
  flag.GetComponent<BoxCollider>()->SetIsTrigger(true);
  flag.AddComponent<Tally>().count = &contacts;
  constexpr int kFront = 40;
  for (int i = 0; i < kFront; ++i) {
    SceneObject& human = engine.CreateObject("human");
    human.transform().SetPosition(Vec3(0.2f * static_cast<float>(i) - 3.9f, 0.2f, 0));
    auto& capsule = human.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.08f);
    capsule.SetHeight(0.3f);
    capsule.SetIsTrigger(true);
    human.AddComponent<RigidBody>().SetIsKinematic(true);
  }
  Step(2);
  Physics::ReserveForScene();
  testsupport::AllocationCounter counter;
  for (int meeting = 0; meeting < 3; ++meeting) {
    flag.transform().SetPosition(Vec3(0, 0.2f, 0));
    Step(2);
    flag.transform().SetPosition(Vec3(0, 0.2f, -5));
    Step(2);
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(contacts, 3 * kFront);
}

}  // namespace
