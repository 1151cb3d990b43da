// The ballistic launcher: the launch velocity against the closed-form arc, the landing mark,
// the unreachable target, its states, and new targets on the ring.

#include <gtest/gtest.h>

#include <cmath>

#include "game/opponents/projectile.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

using namespace platform;
using game::Projectile;

namespace {

// Places a ball and a target, asks the Projectile for a launch velocity and checks it with
// independent arithmetic, then flies the real body through engine ticks. Init puts the launcher in
// its waiting state and records the pose to come back to; Launch leaves that state only if an arc
// exists, and ResetToInitialState restores it. CalculateVelocity also turns the ball towards the
// target, and it aims at the height of a child named Mark where there is one. The log lines are
// collected because they are part of what is expected.
constexpr double kFrame = 1.0 / 60.0;

struct ProjectileTest : ::testing::Test {
  // Declared first because the objects and components below are initialised from it in the order
  // of declaration.
  Engine engine;
  SceneObject& ball = engine.CreateObject("Ball");
  SceneObject& target = engine.CreateObject("Target");
  RigidBody& body = ball.AddComponent<RigidBody>();
  Projectile& projectile = ball.AddComponent<Projectile>();
  std::vector<std::pair<LogLevel, std::string>> lines;

  ProjectileTest() {
    ball.AddComponent<SphereCollider>().SetRadius(0.1f);
    projectile.TargetObjectTF = &target.transform();
    engine.log().sinks().AddListener([this](LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
  }

  // Where the arc thrown with `v` from `start` comes down through height `y`.
  static Vec3 LandingPoint(const Vec3& start, const Vec3& v, float y) {
    const float g = Physics::gravity().y;
    // start.y + v.y t + g t² / 2 = y, the later root.
    const float a = g / 2, b = v.y, c = start.y - y;
    // Gravity makes a negative, so the minus sign before the root gives the larger time. With g =
    // -10, b = 5 and c = 0 the roots are 0 and 1, and this form gives (-5 - 5) / -10 = 1, the
    // landing and not the start.
    const float t = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
    return start + v * t + Vec3(0, g * t * t / 2, 0);
  }
};

TEST_F(ProjectileTest, FortyFiveDegreesOnTheGroundGivesEqualComponents) {
  projectile.Init();
  for (const float range : {1.0f, 4.0f, 12.5f}) {
    for (const float degrees : {0.0f, 90.0f, 200.0f}) {
      const Vec3 flat = glm::angleAxis(glm::radians(degrees), kUp) * kRight;
      target.transform().SetPosition(flat * range);
      const Vec3 v = projectile.CalculateVelocity();
      // At 45 degrees both components are equal, and level flight covers range = 2 * v * v / g, so
      // v = sqrt(g * range / 2). With g = 10 and a range of 5 that is 5. Gravity's y is negative,
      // hence the minus.
      const float expected = std::sqrt(-Physics::gravity().y * range / 2);
      EXPECT_NEAR(v.y, expected, 1e-4f) << range << " at " << degrees;
      EXPECT_NEAR(glm::length(Vec3(v.x, 0, v.z)), expected, 1e-4f) << range << " at " << degrees;
      // The two lengths above say nothing about direction. A dot product of 1 between unit vectors
      // means they point the same way, so a throw directly away from the target fails here.
      EXPECT_NEAR(glm::dot(glm::normalize(Vec3(v.x, 0, v.z)), flat), 1, 1e-5f) << "thrown towards the target";
      EXPECT_NEAR(glm::dot(ball.transform().forward(), flat), 1, 1e-5f) << "turned to face it";
    }
  }
}

TEST_F(ProjectileTest, ArcComesDownOnTheMark) {
  struct Case {
    Vec3 from, to;
    float markHeight, angle;
  };
  // The cases mix targets level with, above and below the start, and raise the mark in two of
  // them. In the fifth the ball starts at 2.5 and the mark is at 4 + 0.5 = 4.5, so the arc has to
  // end 2 higher than it began.
  const Case cases[] = {
      {{0, 0, 0}, {3, 0, 4}, 0, 45}, {{0, 0, 0}, {-6, 1.5f, 2}, 0, 60},    {{1, 0, -2}, {-4, -3, 5}, 0, 20},
      {{0, 2, 0}, {5, 0, 0}, 0, 45}, {{0, 2.5f, 1}, {2, 4, -7}, 0.5f, 70}, {{0, 0, 0}, {0, 0, 9}, 1.2f, 30},
  };
  SceneObject& mark = engine.CreateObject("Mark", &target.transform());
  for (const Case& c : cases) {
    ball.transform().SetPosition(c.from);
    target.transform().SetPosition(c.to);
    mark.transform().SetLocalPosition({0, c.markHeight, 0});
    projectile.LaunchAngle = c.angle;
    const Vec3 v = projectile.CalculateVelocity();
    // The arc is cut at the mark's height, not at the target's origin: at any other height it
    // would pass beside the target's x and z.
    const Vec3 landing = LandingPoint(c.from, v, c.to.y + c.markHeight);
    EXPECT_NEAR(landing.x, c.to.x, 1e-3f) << c.angle;
    EXPECT_NEAR(landing.z, c.to.z, 1e-3f) << c.angle;
    EXPECT_NEAR(std::atan2(v.y, glm::length(Vec3(v.x, 0, v.z))), glm::radians(c.angle), 1e-4f) << "thrown at the launch angle";
  }
}

TEST_F(ProjectileTest, MarkIsTheFirstActiveOneDepthFirst) {
  EXPECT_EQ(projectile.GetPlatformOffset(), 0) << "no mark";
  // Created first, so a depth-first search meets it first; if inactive objects were not skipped,
  // its mark would give 9.
  SceneObject& hidden = engine.CreateObject("Platform", &target.transform());
  engine.CreateObject("Mark", &hidden.transform()).transform().SetLocalPosition({0, 9, 0});
  hidden.SetActive(false);
  SceneObject& deck = engine.CreateObject("Deck", &target.transform());
  engine.CreateObject("Mark", &deck.transform()).transform().SetLocalPosition({1, 0.75f, 2});
  // A direct child but created after Deck: a search level by level would find it first and give 5
  // instead of 0.75.
  engine.CreateObject("Mark", &target.transform()).transform().SetLocalPosition({0, 5, 0});
  EXPECT_FLOAT_EQ(projectile.GetPlatformOffset(), 0.75f) << "the inactive one skipped, the deeper one before its uncle";
  target.SetName("Mark");
  target.transform().SetPosition({0, 3, 0});
  // The result is the height in the mark's position, not its distance above the target, which
  // would be 0 here.
  EXPECT_FLOAT_EQ(projectile.GetPlatformOffset(), 3) << "the target itself counts";
}

TEST_F(ProjectileTest, UnreachableTargetIsNotLaunched) {
  projectile.Init();
  const Vec3 start = ball.transform().position();
  struct Case {
    const char* label;
    Vec3 to;
  };
  // Without gravity a throw at 45 degrees would be at height 2 after a distance of 2, and the real
  // arc stays below that line, so neither 2 nor 2.5 can be reached. The last case has no
  // horizontal distance, hence no direction to throw in.
  const Case cases[] = {{"higher than the angle reaches", {2, 2.5f, 0}},
                        {"on the line of the angle", {2, 2, 0}},
                        {"at the launch point", {0, 0, 0}}};
  for (const Case& c : cases) {
    target.transform().SetPosition(c.to);
    // Cleared for each case so that the count below covers this one Launch: one line, then the
    // warning.
    lines.clear();
    projectile.Launch();
    EXPECT_TRUE(projectile.bTargetReady()) << c.label;
    EXPECT_TRUE(projectile.bTouchingGround()) << c.label;
    EXPECT_TRUE(body.isKinematic()) << c.label;
    ASSERT_EQ(lines.size(), 2u) << c.label;
    EXPECT_EQ(lines[1].first, LogLevel::Warning) << c.label;
  }
  // A body that had been let go would fall or fly in this step, so the unchanged position shows
  // that it is still held.
  engine.Tick(kFrame);
  EXPECT_EQ(ball.transform().position(), start);
}

TEST_F(ProjectileTest, LaunchFliesOntoTheTargetAndResetBringsItBack) {
  ball.transform().SetPosition({0, 1, 0});
  // The pose is set before Init, which records it. The turn of 30 degrees matters because Launch
  // turns the ball to the target, so the reset has a rotation to restore as well as a position.
  ball.transform().SetEulerAngles({0, 30, 0});
  projectile.Init();
  EXPECT_TRUE(body.isKinematic());
  EXPECT_EQ(body.maxAngularVelocity(), 10);
  EXPECT_TRUE(projectile.bTargetReady());
  target.transform().SetPosition({4, 0, 3});
  projectile.Launch();
  EXPECT_FALSE(projectile.bTargetReady());
  EXPECT_FALSE(projectile.bTouchingGround());
  EXPECT_FALSE(body.isKinematic());

  // Fly until the ball comes down through the target's height.
  float lastY = 1;
  Vec3 landed{0};
  // Stops at the first frame below height 0 that follows one at or above it. By then landed holds
  // the position from before that frame, so it can be up to one frame's travel short of the
  // crossing, which the tolerance of 0.2 allows for.
  for (int frame = 0; frame < 240 && !(ball.transform().position().y < 0 && lastY >= 0); ++frame) {
    lastY = ball.transform().position().y;
    landed = ball.transform().position();
    engine.Tick(kFrame);
  }
  EXPECT_NEAR(landed.x, 4, 0.2f);
  EXPECT_NEAR(landed.z, 3, 0.2f);

  projectile.ResetToInitialState();
  EXPECT_TRUE(projectile.bTargetReady());
  EXPECT_TRUE(projectile.bTouchingGround());
  EXPECT_TRUE(body.isKinematic());
  // One step after the reset would show any speed left over from the flight.
  engine.Tick(kFrame);
  EXPECT_NEAR(glm::distance(ball.transform().position(), Vec3(0, 1, 0)), 0, 1e-5f) << "at rest where it started";
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(ball.transform().rotation(), Euler(0, 30, 0))), 1, 1e-5f);

  std::vector<std::string> infos;
  for (const auto& [level, text] : lines) {
    if (level == LogLevel::Info) infos.push_back(text);
  }
  // The whole list is compared, so each message must come once and in this order, with no other
  // Info line during the flight.
  EXPECT_EQ(infos, (std::vector<std::string>{"init", "bTouchingGround: True", "Launch", "ResetToInitialState"}));
}

TEST_F(ProjectileTest, NewTargetOnTheRingDrawsAngleThenHeightThenSide) {
  projectile.TargetRadius = 7;
  projectile.TargetHeightOffsetFromGround = 2;
  // The ball stands far from the origin so that a ring drawn round the ball would fail the
  // distance check.
  ball.transform().SetPosition({30, 0, 30});
  target.transform().SetEulerAngles({0, 45, 0});
  const Quat rotation = target.transform().rotation();
  for (const bool randomized : {false, true}) {
    projectile.RandomizeHeightOffset = randomized;
    for (int i = 0; i < 20; ++i) {
      // A copy of the generator: drawing from it foretells the engine's next numbers without using
      // them up.
      Rng replay = engine.random();
      const float angle = replay.Range(0.0f, 360.0f);
      const float scale = randomized ? replay.Range(0.2f, 1.0f) : 1.0f;
      const float side = replay.Value() > 0.5f ? 1.0f : -1.0f;
      projectile.SetNewTarget();
      const Vec3 p = target.transform().position();
      EXPECT_NEAR(std::hypot(p.x, p.z), 7, 1e-4f) << "on the ring round the origin";
      // A positive turn about the up axis carries right towards negative z, hence the minus. The
      // remainder brings 0 to 360 degrees into the range atan2 returns: 270 becomes -90.
      EXPECT_NEAR(std::atan2(-p.z, p.x), std::remainder(glm::radians(angle), 2 * glm::pi<float>()), 1e-4f);
      EXPECT_NEAR(p.y, scale * 2 * side, 1e-5f);
      // The next numbers agree only if both generators have made the same number of draws, so an
      // extra draw for a fixed height would show here.
      EXPECT_EQ(replay.NextU32(), engine.random().NextU32()) << "draws made: angle, height if randomised, side";
    }
  }
  EXPECT_EQ(target.transform().rotation(), rotation);
}

TEST_F(ProjectileTest, EditorValuesOutsideTheirRangesAreBroughtIn) {
  SceneObject& launcher = engine.CreateObject("Launcher");
  // Inactive while the values are written, because they are brought into range when the object
  // becomes active. 89 goes down to 75 and 0 up to 1, each with a log line; 4 is within its range
  // and gives none.
  launcher.SetActive(false);
  Projectile& p = launcher.AddComponent<Projectile>();
  p.LaunchAngle = 89;
  p.TargetRadius = 0;
  p.TargetHeightOffsetFromGround = 4;
  lines.clear();
  launcher.SetActive(true);
  EXPECT_EQ(p.LaunchAngle, 75);
  EXPECT_EQ(p.TargetRadius, 1);
  EXPECT_EQ(p.TargetHeightOffsetFromGround, 4);
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
