// Frame tasks: where in the frame they run, how long they wait, and when they stop for good.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

using namespace platform;

namespace {

// Starts coroutines on a Host, advances the engine with Tick, and notes what ran in a journal or
// the frame number of the resume. StartTask runs a task up to its first wait; what follows runs
// inside later engine work. Timing is therefore checked by counting ticks, with the first tick of
// an engine being frame 0. Stopping is checked through the count of running tasks and through
// steps that must not appear.
constexpr double kFrame = 1.0 / 60.0;

class Host final : public ComponentOf<Host> {
 public:
  // While this is null Update records nothing, so frames outside the part under test leave no
  // entry.
  std::vector<std::string>* journal = nullptr;
  void Update() override {
    if (journal) journal->push_back("update");
  }
};

// The journal is held by reference across the wait, so it must outlive the task.
Task Steps(std::vector<std::string>& journal, Wait wait) {
  journal.push_back("first");
  co_await wait;
  journal.push_back("resumed");
}

// Callers start resumedAt at -1, which no frame number equals, to tell "not yet" from frame 0.
Task CountFrames(long& resumedAt, Wait wait) {
  co_await wait;
  resumedAt = Time::frameCount();
}

struct TaskTest : ::testing::Test {
  Engine engine;
  Host& host = engine.CreateObject("host").AddComponent<Host>();
};

TEST_F(TaskTest, FirstStepRunsInsideStartTask) {
  std::vector<std::string> journal;
  host.StartTask(Steps(journal, NextFrame()));
  EXPECT_EQ(journal, std::vector<std::string>{"first"});
}

TEST_F(TaskTest, NextFrameAndZeroSecondsResumeNextFrameAfterUpdate) {
  for (Wait wait : {NextFrame(), WaitSeconds(0)}) {
    std::vector<std::string> journal;
    engine.Tick(kFrame);
    host.journal = &journal;
    host.StartTask(Steps(journal, wait));
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "update", "resumed"}));
    // The journal ends with this loop pass but the host lives on, so its pointer has to be dropped
    // first.
    host.journal = nullptr;
  }
}

TEST_F(TaskTest, TaskStartedDuringUpdateDoesNotResumeInThatFrame) {
  long resumedAt = -1;
  struct Starter final : ComponentOf<Starter> {
    long* resumedAt;
    bool done = false;
    void Update() override {
      if (done) return;
      // Set so that later updates start no second task that would overwrite the recorded frame.
      done = true;
      StartTask(CountFrames(*resumedAt, NextFrame()));
    }
  };
  auto& s = engine.CreateObject("starter").AddComponent<Starter>();
  s.resumedAt = &resumedAt;
  engine.Tick(kFrame);  // frame 0: Start, Update starts the task
  EXPECT_EQ(resumedAt, -1);
  engine.Tick(kFrame);
  EXPECT_EQ(resumedAt, 1);
}

TEST_F(TaskTest, WaitsFollowScaledOrRealTime) {
  struct Case {
    const char* name;
    Wait wait;
    float timeScale;
    int framesUntilResume;  // at 60 frames a second of real time
  };
  // 1.5 s at 60 frames a second is 90 frames. At half speed a frame adds 1/120 s of scaled time,
  // so a scaled wait takes 180, while a real-time wait stays at 90 and ends even with the clock
  // stopped.
  const Case cases[] = {
      {"scaled 1.5 s at full speed", WaitSeconds(1.5), 1.0f, 90},
      {"scaled 1.5 s at half speed", WaitSeconds(1.5), 0.5f, 180},
      {"real 1.5 s at half speed", WaitRealSeconds(1.5), 0.5f, 90},
      {"real 0.5 s stopped clock", WaitRealSeconds(0.5), 0.0f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    auto& h = e.CreateObject("h").AddComponent<Host>();
    e.Tick(kFrame);
    Time::SetTimeScale(c.timeScale);
    long resumedAt = -1;
    const long startFrame = Time::frameCount();
    h.StartTask(CountFrames(resumedAt, c.wait));
    // Five extra frames let a late resume show up as a wrong number and keep the loop from running
    // forever if there is none.
    for (int i = 0; i < c.framesUntilResume + 5 && resumedAt < 0; ++i) e.Tick(kFrame);
    EXPECT_EQ(resumedAt - startFrame, c.framesUntilResume);
  }
}

TEST_F(TaskTest, PhysicsStepWaitResumesInsideTheNextStep) {
  long resumedAt = -1;
  engine.Tick(kFrame);
  host.StartTask(CountFrames(resumedAt, NextPhysicsStep()));
  EXPECT_TRUE(engine.time().inFixedStep == false);
  engine.Tick(kFrame / 4);  // too short for a physics step
  EXPECT_EQ(resumedAt, -1);
  engine.Tick(kFrame);
  // Frame 0 ran before the start and frame 1 was too short for a step, so the resume belongs to
  // frame 2.
  EXPECT_EQ(resumedAt, 2);
}

TEST_F(TaskTest, EndOfFrameResumesInTheSameFrame) {
  long resumedAt = -1;
  engine.Tick(kFrame);
  struct Starter final : ComponentOf<Starter> {
    long* resumedAt;
    void Update() override {
      if (!started) StartTask(CountFrames(*resumedAt, EndOfFrame()));
      started = true;
    }
    bool started = false;
  };
  auto& s = engine.CreateObject("s").AddComponent<Starter>();
  s.resumedAt = &resumedAt;
  engine.Tick(kFrame);
  // The starter is made after frame 0, so its Update first runs in frame 1, and the wait ends in
  // that same frame.
  EXPECT_EQ(resumedAt, 1);
}

TEST_F(TaskTest, DeactivatedOrDestroyedOwnerNeverResumes) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Engine e;
    auto& h = e.CreateObject("h").AddComponent<Host>();
    std::vector<std::string> journal;
    h.StartTask(Steps(journal, NextFrame()));
    if (destroy) {
      e.Destroy(h.gameObject());
    } else {
      h.gameObject().SetActive(false);
    }
    // Checked before any tick: the task is gone at once, not at the next frame.
    EXPECT_EQ(e.tasks().runningCount(), 0);
    for (int i = 0; i < 3; ++i) e.Tick(kFrame);
    if (!destroy) {
      // Switching the object on again must not bring the stopped task back.
      h.gameObject().SetActive(true);
      e.Tick(kFrame);
    }
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
  }
}

// Destroying an object stops, at once, every task of the behaviours anywhere below it, however
// many tasks those behaviours have started and finished before.
TEST_F(TaskTest, DestroyingAnAncestorStopsTheTasksBelowItAtOnce) {
  // Depth 0 puts the task on the destroyed object itself; 1 and 2 put it on a child and a
  // grandchild.
  for (int depth : {0, 1, 2}) {
    SCOPED_TRACE(depth);
    Engine e;
    SceneObject& root = e.CreateObject("root");
    SceneObject* owner = &root;
    for (int i = 0; i < depth; ++i) owner = &e.CreateObject("below", &owner->transform());
    auto& h = owner->AddComponent<Host>();
    std::vector<std::string> journal;
    h.StartTask(Steps(journal, WaitSeconds(0)));
    e.Tick(kFrame);  // that one has ended
    h.StartTask(Steps(journal, NextFrame()));
    ASSERT_EQ(e.tasks().runningCount(), 1);
    e.Destroy(root);
    EXPECT_EQ(e.tasks().runningCount(), 0);
    e.Tick(kFrame);
    // The first two entries are from the task that ended; the second task adds its "first" and
    // never resumes.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "resumed", "first"}));
  }
}

TEST_F(TaskTest, DisablingTheBehaviourKeepsItsTasks) {
  long resumedAt = -1;
  host.StartTask(CountFrames(resumedAt, NextFrame()));
  host.SetEnabled(false);
  engine.Tick(kFrame);
  // Disabling the behaviour leaves the task running, unlike deactivating its object; the resume
  // comes in frame 0, the engine's first tick.
  EXPECT_EQ(resumedAt, 0);
}

TEST_F(TaskTest, TaskOnInactiveObjectDoesNotStart) {
  std::vector<std::string> journal;
  host.gameObject().SetActive(false);
  const TaskHandle handle = host.StartTask(Steps(journal, NextFrame()));
  // Starting on an inactive object gives an empty handle, and not even the step before the first
  // wait runs.
  EXPECT_FALSE(handle);
  EXPECT_TRUE(journal.empty());
}

Task Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(TaskTest, StopTaskEndsItAndTheHandleGoesStale) {
  int ticks = 0;
  TaskHandle handle = host.StartTask(Forever(ticks));
  engine.Tick(kFrame);
  EXPECT_TRUE(engine.tasks().IsRunning(handle));
  // StopTask clears the handle it is given, so a copy is needed to ask about the old task
  // afterwards.
  const TaskHandle copy = handle;
  host.StopTask(handle);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(engine.tasks().IsRunning(copy));
  engine.Tick(kFrame);
  // One step ran inside StartTask and one in the first tick; the tick after the stop adds none.
  EXPECT_EQ(ticks, 2);
  // The slot is reused by a new task; the old handle must not reach it.
  int other = 0;
  const TaskHandle fresh = host.StartTask(Forever(other));
  // Both handles name the same slot, so the slot number alone cannot tell the old task from the
  // new one.
  EXPECT_EQ(fresh.slot, copy.slot);
  host.StopTask(const_cast<TaskHandle&>(copy));
  EXPECT_TRUE(engine.tasks().IsRunning(fresh));
}

Task StopsItself(Host& host, TaskHandle& self, int& after) {
  // This wait lets StartTask return and the caller store the handle; before that, self is still
  // empty and there would be nothing to stop.
  co_await NextFrame();
  host.StopTask(self);
  ++after;  // the running step finishes; the task ends at its next wait
  co_await NextFrame();
  ++after;
}

TEST_F(TaskTest, TaskThatStopsItselfEndsAtItsNextWait) {
  TaskHandle self;
  int after = 0;
  self = host.StartTask(StopsItself(host, self, after));
  for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
  // The first tick stops the task and finishes its step, which counts 1. The wait after it is
  // never resumed, so the second increment is not reached.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine.tasks().runningCount(), 0);
}

}  // namespace
