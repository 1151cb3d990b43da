// The delayed callback and slow motion: scaled and real waits, and what the end restores.

#include <gtest/gtest.h>

#include "game/camera/behaviour_extension.h"
#include "game/camera/slow_motion.h"

using namespace platform;
using game::BehaviourExtension;
using game::SlowMotion;

namespace {

// Checks timing by ticking an engine in fixed real steps and reading its time settings back. A
// delayed call waits in scaled time, whereas slow motion lasts for real seconds and then restores
// the normal values. Init must come before Apply, since it supplies the slowed scale; without it,
// game time stops until the end.
constexpr double kFrame = 1.0 / 60.0;

struct SlowMotionTest : ::testing::Test {
  Engine engine;
  SlowMotion& slow = engine.CreateObject("slow").AddComponent<SlowMotion>();
  std::vector<std::string> warnings;
  SlowMotionTest() {
    engine.log().sinks().AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  // Real seconds until `done` holds, in whole frames.
  double RunUntil(const bool& done, double limit = 10) {
    double real = 0;
    while (!done && real < limit) {
      engine.Tick(kFrame);
      real += kFrame;
    }
    return real;
  }
};

TEST_F(SlowMotionTest, ADelayedCallRunsAfterScaledTime) {
  engine.time().timeScale = 0.5f;
  bool done = false;
  BehaviourExtension::StartDelayed(
      slow, [&] { done = true; }, 1.5f);
  EXPECT_FALSE(done);
  // 1.5 s of game time at half speed take 3 s of real time, give or take two frames.
  EXPECT_NEAR(RunUntil(done), 3.0, 2 * kFrame);
}

TEST_F(SlowMotionTest, SlowedThenRestoredToSpeedOneWithTheStepsPerRealSecondKept) {
  struct Case {
    const char* name;
    float scaleBefore;
    bool init;
    float slowedScale;
  };
  const Case cases[] = {
      {"normal speed", 1, true, 0.25f},
      {"already slowed", 0.5f, true, 0.125f},
      {"never initialised: game time stops", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    SlowMotion& slow = engine.CreateObject("slow").AddComponent<SlowMotion>();
    slow.slowFactor = 4;
    engine.time().timeScale = c.scaleBefore;
    if (c.init) slow.Init();
    int ends = 0;
    slow.Apply(
        2, [&] { ++ends; }, 0);
    EXPECT_EQ(engine.time().timeScale, c.scaleBefore);  // a zero delay still waits for a frame
    engine.Tick(kFrame);
    // The factor of 4 divides the scale in force at Init: 1 gives 0.25 and 0.5 gives 0.125. The
    // physics step shrinks by the same factor, from 1/60 to 1/240, so steps per real second stay
    // as they were.
    EXPECT_FLOAT_EQ(engine.time().timeScale, c.slowedScale);
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 1.0f / 240);
    EXPECT_FLOAT_EQ(engine.time().maximumDeltaTime, 1.0f / 12);
    // 119 frames are just under 2 s and three more go just past it. Measured in game time, the
    // wait would last far longer.
    for (int i = 0; i < 118; ++i) engine.Tick(kFrame);
    EXPECT_EQ(ends, 0);
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 1.0f / 60);
    EXPECT_FLOAT_EQ(engine.time().maximumDeltaTime, 1.0f / 3);
  }
}

TEST_F(SlowMotionTest, AFactorOfZeroIsRefusedWithAWarning) {
  slow.slowFactor = 0;
  slow.Init();
  bool ended = false;
  slow.Apply(
      1, [&] { ended = true; }, 0);
  for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
  EXPECT_FALSE(ended);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 1.0f / 60);
  // Init and Apply log two warnings between them, and the callback is never run.
  EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
