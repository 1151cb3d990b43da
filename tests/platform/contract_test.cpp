// The engine's contracts stop a development build at once when broken; in a release build the
// checks are gone and these tests skip.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/task.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class OnUpdate final : public ComponentOf<OnUpdate> {
 public:
  std::function<void()> action;
  void Update() override {
    if (action) action();
  }
};

Task Idle() {
  for (;;) co_await NextFrame();
}

class EngineContractsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef GRIDSWARMER_DEVELOPMENT_BUILD
    GTEST_SKIP() << "contract checks are compiled only into development builds";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  }
};

TEST_F(EngineContractsDeathTest, ARefReadAfterItsTargetWentStops) {
  EXPECT_DEATH(
      {
        Engine engine;
        SceneObject& obj = engine.CreateObject("gone");
        const Ref<SceneObject> ref(obj);
        engine.Destroy(obj);
        engine.Tick(kFrame);
        (void)ref->name();
      },
      "a Ref was dereferenced after its target was removed");
  EXPECT_DEATH(
      {
        const Ref<SceneObject> never;
        (void)*never;
      },
      "a Ref was dereferenced");
}

// Only the end of a frame may remove objects: the frame's loops are still visiting them.
TEST_F(EngineContractsDeathTest, SwappingTheSceneOrTickingInsideAFrameStops) {
  struct Case {
    const char* name;
    std::function<void(Engine&)> inUpdate;
    const char* message;
  };
  const Case cases[] = {
      {"LoadSceneNow", [](Engine& e) { e.LoadSceneNow("Main"); }, "LoadSceneNow during a frame"},
      {"Tick", [](Engine& e) { e.Tick(kFrame); }, "Tick was called from inside a frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(
        {
          Engine engine;
          auto& hook = engine.CreateObject("hook").AddComponent<OnUpdate>();
          hook.action = [&] { c.inUpdate(engine); };
          engine.Tick(kFrame);
        },
        c.message);
  }
}

// Behaviour::StartTask refuses an inactive owner; going round it to the scheduler is caught
// before the task's first step.
TEST_F(EngineContractsDeathTest, ATaskResumingOnAnInactiveOwnerStops) {
  EXPECT_DEATH(
      {
        Engine engine;
        SceneObject& obj = engine.CreateObject("asleep");
        auto& owner = obj.AddComponent<OnUpdate>();
        obj.SetActive(false);
        engine.tasks().Start(Idle(), &owner);
      },
      "a task was about to resume on a behaviour that is destroyed or inactive");
}

}  // namespace
