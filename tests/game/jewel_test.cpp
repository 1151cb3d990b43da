// A jewel's throw: an impulse and a spin, then one report per throw and a frozen body.

#include <gtest/gtest.h>

#include "game/crowd/jewel.h"
#include "platform/physics/collider.h"

using namespace platform;
using game::Jewel;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The body starts kinematic, so the throw itself has to release it. The listeners are swapped
// between the throws, and the first count staying at 1 shows that the old one is gone.
TEST(Jewel, EachThrowReportsOnceToItsOwnListenerThenFreezes) {
  Engine engine;
  SceneObject& obj = engine.CreateObject("jewel");
  obj.AddComponent<SphereCollider>();
  RigidBody& body = obj.AddComponent<RigidBody>();
  body.SetIsKinematic(true);
  Jewel& jewel = obj.AddComponent<Jewel>();

  int first = 0;
  int second = 0;
  jewel.returnEvent.AddListener([&](Jewel&) { ++first; });
  jewel.Throw({0, 3, 0});
  EXPECT_FALSE(body.isKinematic());
  engine.Tick(kFrame);
  EXPECT_GT(body.velocity().y, 0);
  EXPECT_GT(body.angularVelocity().z, 0);
  // With the Tick above this makes 89 frames, about 1.48 s, without a report. The 90th, at 1.5 s,
  // reports and freezes the body.
  for (int i = 0; i < 88; ++i) engine.Tick(kFrame);
  EXPECT_EQ(first, 0);
  engine.Tick(kFrame);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(body.isKinematic());

  jewel.returnEvent.RemoveAllListeners();
  jewel.returnEvent.AddListener([&](Jewel&) { ++second; });
  jewel.Throw({0, 3, 0});
  for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
