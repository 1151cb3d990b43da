// A paused engine: frames still come, the interface still answers, and the game stands still.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

class Counter final : public ComponentOf<Counter> {
 public:
  // Each counter follows a different way the engine drives a component. The task waits on real
  // seconds, so a still taskSteps shows that a pause holds back real-time waits too, not only
  // those on game time.
  int updates = 0, fixedUpdates = 0, taskSteps = 0;
  void Start() override { StartTask(Count()); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }

 private:
  Task Count() {
    for (;;) {
      co_await WaitRealSeconds(0);
      ++taskSteps;
    }
  }
};

struct PausedScene : ::testing::Test {
  Engine engine;
  Counter* counter = nullptr;
  Transform* mover = nullptr;
  int interfaceRuns = 0;
  // Ten frames run before each test, so Start has been called, the task is waiting and the tween
  // is under way when the pause comes. Without them a frozen scene could not be told from one that
  // never began.
  PausedScene() {
    counter = &engine.CreateObject("counter").AddComponent<Counter>();
    mover = &engine.CreateObject("mover").transform();
    Tweens::Move(*mover, Vec3(10, 0, 0), 10.0f);
    engine.AddPhaseHook(Phase::Interface, [this] { ++interfaceRuns; });
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60);
  }
};

TEST_F(PausedScene, NothingOfTheGameMovesWhileTheInterfaceRuns) {
  const TimeState before = engine.time();
  const int updates = counter->updates, fixed = counter->fixedUpdates, steps = counter->taskSteps, interface = interfaceRuns;
  const Vec3 at = mover->position();
  engine.SetPaused(true);
  for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 60);
  // Exact equality is meant here: a paused frame must leave these clocks untouched, not merely add
  // a tiny step. Only pausedTime, a sum of 30 rounded steps, needs a tolerance.
  EXPECT_EQ(engine.time().time, before.time);
  EXPECT_EQ(engine.time().realtime, before.realtime);
  EXPECT_EQ(engine.time().fixedTime, before.fixedTime);
  EXPECT_EQ(engine.time().frameCount, before.frameCount + 30);
  EXPECT_NEAR(engine.time().pausedTime, 30.0 / 60, 1e-9);
  EXPECT_EQ(counter->updates, updates);
  EXPECT_EQ(counter->fixedUpdates, fixed);
  EXPECT_EQ(counter->taskSteps, steps);
  EXPECT_EQ(mover->position(), at);
  EXPECT_EQ(interfaceRuns, interface + 30);
}

TEST_F(PausedScene, ResumingGoesOnByOneFrameWithoutAJump) {
  engine.SetPaused(true);
  // A long wait while paused (the window runner keeps ticking at the display's rate).
  for (int i = 0; i < 600; ++i) engine.Tick(1.0 / 60);
  const double time = engine.time().time;
  const float x = mover->position().x;
  engine.SetPaused(false);
  engine.Tick(1.0 / 60);
  EXPECT_NEAR(engine.time().time - time, 1.0 / 60, 1e-9);
  EXPECT_GT(mover->position().x, x);
  // The 600 paused frames last ten seconds, as long as the whole tween, so catching up would carry
  // the mover to its end. One frame of 10 units in 10 seconds averages about 0.017.
  EXPECT_LT(mover->position().x - x, 0.1f);
}

TEST(EnginePauseRequest, IsTakenOnce) {
  Engine engine;
  EXPECT_FALSE(engine.TakePauseRequest());
  engine.RequestPause();
  engine.RequestPause();
  // Requests do not pile up: two made before the first take give one true, and that take clears
  // them both.
  EXPECT_TRUE(engine.TakePauseRequest());
  EXPECT_FALSE(engine.TakePauseRequest());
}

}  // namespace
