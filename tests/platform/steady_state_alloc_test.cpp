// A busy scene in steady state allocates nothing per frame.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

class Busy final : public ComponentOf<Busy> {
 public:
  Event<int>* ping = nullptr;
  std::vector<SceneObject*> found;
  int heard = 0;

  void Start() override {
    found.reserve(64);
    StartTask(Blink());
    StartTask(Tick());
  }
  void Update() override {
    transform().SetLocalPosition(transform().localPosition() + Vec3(0, 0, Time::deltaTime()));
    found.clear();
    gameObject().engine().FindGameObjectsWithTag("Tile", found);
    if (gameObject().engine().FindWithTag("Player") == nullptr) ++heard;
    ping->Invoke(1);
  }

 private:
  Task Blink() {
    for (;;) {
      co_await WaitSeconds(0.1);
      co_await NextPhysicsStep();
    }
  }
  Task Tick() {
    for (;;) {
      co_await NextFrame();
      // A short-lived task each frame: its coroutine frame must come from the pool.
      StartTask(Once());
    }
  }
  Task Once() { co_await EndOfFrame(); }
};

TEST(SteadyState, BusySceneAllocatesNothingPerFrame) {
  Engine engine;
  Event<int> ping;
  int total = 0;
  for (int i = 0; i < 4; ++i) ping.AddListener([&total](int v) { total += v; });
  SceneObject& world = engine.CreateObject("world");
  for (int i = 0; i < 50; ++i) {
    SceneObject& tile = engine.CreateObject("tile", &world.transform());
    tile.SetTag("Tile");
    engine.CreateObject("human", &tile.transform()).AddComponent<Busy>().ping = &ping;
  }
  for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60.0);  // warm-up: pools and lists reach their size

  testsupport::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) {
    world.transform().SetPosition(world.transform().position() - Vec3(0, 0, 0.1f));
    engine.Tick(1.0 / 60.0);
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GT(total, 0);
  EXPECT_EQ(engine.tasks().runningCount(), 100);  // two long-lived tasks each; the short ones ended
}

}  // namespace
