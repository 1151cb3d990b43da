// The tween runner: where in the frame tweens advance, by which clock, how they end (killed,
// completed, or with their target gone), how handles behave afterwards, and what it costs.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records the x it sees in each of the engine's calls.
class Probe final : public ComponentOf<Probe> {
 public:
  // Not owned. While it is null, the calls record nothing.
  std::vector<std::string>* journal = nullptr;
  void FixedUpdate() override { Note("fixed"); }
  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }

 private:
  void Note(const char* when) {
    // std::to_string prints six decimals, which is why the expected entries read like "late
    // 0.250000".
    if (journal) journal->push_back(std::string(when) + " " + std::to_string(transform().position().x));
  }
};

struct TweenRunnerTest : ::testing::Test {
  Engine engine;
  SceneObject& box = engine.CreateObject("box");
  Transform& t = box.transform();
  // Gives the tests the number of live tweens, to show that ended ones are really released.
  TweenRunner& runner = engine.System<TweenRunner>();

  // Ticks in quarter seconds and rounds up to whole ticks; the small slack keeps rounding from
  // adding one more.
  void Run(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.25) engine.Tick(0.25);
  }
};

TEST_F(TweenRunnerTest, FrameTweensAdvanceAfterUpdateAndBeforeLateUpdate) {
  std::vector<std::string> journal;
  box.AddComponent<Probe>().journal = &journal;
  engine.Tick(0.25);  // Start and a first frame with nothing to move
  journal.clear();
  Tweens::Move(t, {1, 0, 0}, 1).SetEase(Ease::Linear);
  engine.time().fixedDeltaTime = 1;  // keep physics steps out of this frame's journal
  engine.Tick(0.25);
  // Update still sees the old position and LateUpdate the new one, so the tween advanced between
  // them.
  EXPECT_EQ(journal, (std::vector<std::string>{"update 0.000000", "late 0.250000"}));
}

TEST_F(TweenRunnerTest, PhysicsTweensAdvanceOncePerStepAfterFixedUpdate) {
  std::vector<std::string> journal;
  box.AddComponent<Probe>().journal = &journal;
  engine.time().fixedDeltaTime = 0.125f;
  // Must come before the tween is made, because a tween takes over the default mode at creation.
  Tweens::SetDefaultUpdateMode(UpdateMode::Physics);
  Tweens::Move(t, {1, 0, 0}, 1).SetEase(Ease::Linear);
  engine.Tick(0.25);  // two physics steps
  // The second FixedUpdate sees the result of the first step. Update and LateUpdate agree on 0.25,
  // so the frame itself adds no further advance.
  EXPECT_EQ(journal, (std::vector<std::string>{"fixed 0.000000", "fixed 0.125000", "update 0.250000", "late 0.250000"}));
}

TEST_F(TweenRunnerTest, DefaultUpdateModeReachesOnlyTweensMadeAfterIt) {
  Transform& later = engine.CreateObject("later").transform();
  // Longer than one tick, so that the first frame passes without a physics step and the two modes
  // can be told apart.
  engine.time().fixedDeltaTime = 0.5f;
  Tweens::LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear);
  Tweens::SetDefaultUpdateMode(UpdateMode::Physics);
  Tweens::LocalMove(later, {1, 0, 0}, 1).SetEase(Ease::Linear);
  engine.Tick(0.25);  // a frame, but no physics step yet
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(later.localPosition().x, 0.0f);
  engine.Tick(0.25);  // the first physics step: half a second
  // Two ticks of 0.25 s add up to one step of 0.5 s, which moves the tween by its whole length at
  // once.
  EXPECT_FLOAT_EQ(later.localPosition().x, 0.5f);
}

TEST_F(TweenRunnerTest, SwitchingClocksBackAndForthStillAdvancesOncePerStep) {
  engine.time().fixedDeltaTime = 0.125f;
  // Each switch has to take the tween off its former clock. Left on both, it would gain 0.25 from
  // the physics steps and another 0.25 from the frame.
  Tweens::LocalMove(t, {1, 0, 0}, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(UpdateMode::Physics)
      .SetUpdate(UpdateMode::Frame)
      .SetUpdate(UpdateMode::Physics);
  engine.Tick(0.25);  // two physics steps, one frame
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
}

TEST_F(TweenRunnerTest, ATweenThatKillsItselfWhenItStartsNeverMoves) {
  Tween self;
  // The callback captures the variable by reference because the handle is assigned only after the
  // chain returns. OnStart runs later, during the tick, when it is filled in.
  self = Tweens::LocalMove(t, {1, 0, 0}, 1).OnStart([&] { self.Kill(); });
  engine.Tick(0.25);
  // The kill takes effect before the first value is written.
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
  EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenRunnerTest, TimeScaleStretchesScaledTweensButNotThoseThatIgnoreIt) {
  struct Case {
    const char* name;
    UpdateMode mode;
    bool ignoreTimeScale;
    float expected;  // progress after one real second at time scale 0.5
  };
  // One real second at scale 0.5 is half a scaled second. Over a duration of 2 s that makes 0.25
  // for scaled tweens and 0.5 for those on real time.
  const Case cases[] = {
      {"frame, scaled", UpdateMode::Frame, false, 0.25f},
      {"frame, real time", UpdateMode::Frame, true, 0.5f},
      {"physics, scaled", UpdateMode::Physics, false, 0.25f},
      {"physics, real time", UpdateMode::Physics, true, 0.5f},
  };
  engine.time().timeScale = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetLocalPosition({0, 0, 0});
    // For physics in real time, each scaled step of 1/60 s has to count as 1/30 s: thirty of them
    // make the full second.
    Tweens::LocalMove(t, {1, 0, 0}, 2).SetEase(Ease::Linear).SetUpdate(c.mode).SetIgnoreTimeScale(c.ignoreTimeScale);
    // Real frames of 1/30 s hold exactly one scaled physics step of 1/60 s each.
    for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 30.0);
    EXPECT_NEAR(t.localPosition().x, c.expected, 1e-4f);
    // The tween is at most half done, and would otherwise fight the next case over the same
    // position.
    Tweens::Kill(t);
  }
}

TEST_F(TweenRunnerTest, DelayedCallInRealTimeIgnoresSlowMotionInEitherMode) {
  engine.time().timeScale = 0.5f;
  for (const UpdateMode mode : {UpdateMode::Frame, UpdateMode::Physics}) {
    Tweens::SetDefaultUpdateMode(mode);
    // Stays at -1 if the call never fires, which then fails the checks below.
    double realFiredAt = -1, scaledFiredAt = -1;
    Tweens::DelayedCall(
        0.4f, [&] { realFiredAt = engine.time().realtime; }, true);
    Tweens::DelayedCall(0.4f, [&] { scaledFiredAt = engine.time().realtime; });
    // Real time runs on from the first mode into the second, so the firing times are measured from
    // here.
    const double start = engine.time().realtime;
    for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 30.0);
    // A call can only fire on a tick, so it may come up to one frame late. The scaled one needs
    // 0.4 / 0.5 = 0.8 real seconds.
    EXPECT_NEAR(realFiredAt - start, 0.4, 1.0 / 30.0 + 1e-6) << static_cast<int>(mode);
    EXPECT_NEAR(scaledFiredAt - start, 0.8, 1.0 / 30.0 + 1e-6) << static_cast<int>(mode);
  }
}

TEST_F(TweenRunnerTest, KillWithoutCompletingLeavesValuesAndCallsNothing) {
  Transform& other = engine.CreateObject("other").transform();
  int calls = 0;
  const auto count = [&] { ++calls; };
  const Tween move = Tweens::LocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(count);
  // Still waiting out its delay at the kill. The two and a half seconds run afterwards would be
  // enough to start it.
  Tweens::Scale(t, 3.0f, 1).SetDelay(2).OnStart(count).OnComplete(count);
  Sequence holding = Tweens::CreateSequence().OnComplete(count);
  // The sequence begins with another object's tween and reaches this one later. Holding a tween on
  // the target is enough for the kill to end it.
  holding.Append(Tweens::LocalMove(other, {0, 5, 0}, 0.5f).OnComplete(count)).Append(Tweens::Scale(t, 0.5f, 1));
  const Tween unrelated = Tweens::LocalMove(other, {9, 0, 0}, 4);
  engine.Tick(0.25);

  // The move, the delayed scale and the sequence. The sequence counts as one, and the unrelated
  // tween on the other object is left running.
  EXPECT_EQ(Tweens::Kill(t), 3);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(holding.IsActive());
  EXPECT_TRUE(unrelated.IsActive());
  Run(2.5);
  // The value stays where the first tick put it: 4 * 0.25 = 1.
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenRunnerTest, KillWithCompletionLandsOnTheEndAndCallsBack) {
  std::vector<std::string> journal;
  // The delay is longer than the tick, so the tween has not started when it is killed.
  Tweens::LocalMove(t, {4, 0, 0}, 1).SetDelay(1).OnStart([&] { journal.push_back("start"); }).OnComplete([&] {
    journal.push_back("done");
  });
  Tweens::Scale(t, 2.0f, 0.25f).SetLoops(-1, LoopType::Yoyo);
  engine.Tick(0.25);
  // Completing also works on an endless tween, which has no last loop: it lands on its goal of 2.
  EXPECT_EQ(Tweens::Kill(t, true), 2);
  EXPECT_EQ(t.localPosition(), Vec3(4, 0, 0));
  EXPECT_EQ(t.localScale(), Vec3(2, 2, 2));
  // A tween completed during its delay still reports its start first, so code that prepares
  // something in OnStart can rely on it before OnComplete.
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "done"}));
}

TEST_F(TweenRunnerTest, ATweenKilledByAnotherTweensCallbackInTheSameStepNeverCallsBack) {
  Transform& other = engine.CreateObject("other").transform();
  bool victimCalled = false;
  Tween victim;
  // Made first, so it advances first. It captures the victim by reference, since that handle is
  // filled in on the next line.
  Tweens::LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { victim.Kill(); });
  victim = Tweens::LocalMove(other, {1, 0, 0}, 0.1f).OnComplete([&] { victimCalled = true; });
  engine.Tick(0.25);  // both would end in this step; the first ends the second
  EXPECT_FALSE(victimCalled);
  // The position is unchanged too: the victim was ended before its turn in this step, so it wrote
  // no value.
  EXPECT_EQ(other.localPosition(), Vec3(0, 0, 0));
}

TEST_F(TweenRunnerTest, ATweenMadeInACallbackFirstAdvancesInTheNextStep) {
  Transform& other = engine.CreateObject("other").transform();
  Tweens::LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { Tweens::LocalMove(other, {1, 0, 0}, 1).SetEase(Ease::Linear); });
  engine.Tick(0.25);
  // The callback runs in the middle of a step. The new tween sits out the rest of it and gets its
  // first full quarter second in the next one.
  EXPECT_EQ(other.localPosition(), Vec3(0, 0, 0));
  engine.Tick(0.25);
  EXPECT_FLOAT_EQ(other.localPosition().x, 0.25f);
}

TEST_F(TweenRunnerTest, TweensOfOnePropertyAdvanceInTheOrderMadeSoTheLaterOneWins) {
  float bar = 0;
  Tweens::To([&] { return bar; }, [&](float v) { bar = v; }, 0.4f, 0.3f);
  Tweens::To([&] { return bar; }, [&](float v) { bar = v; }, 0.7f, 0.3f);
  engine.Tick(0.32);  // both end in this step
  // Both setters write in this step, and the second writes last. An order that changed when tweens
  // are added or removed could leave 0.4.
  EXPECT_EQ(bar, 0.7f);
}

TEST_F(TweenRunnerTest, ADestroyedTargetEndsItsTweenSilently) {
  bool called = false;
  const Tween move = Tweens::Move(t, {1, 0, 0}, 1).OnComplete([&] { called = true; });
  engine.Tick(kFrame);
  engine.Destroy(box);
  // Runs well past the duration of 1 s, so a completion would have shown up.
  Run(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(runner.activeCount(), 0);
}

TEST_F(TweenRunnerTest, AnOldHandleNeverReachesTheTweenThatReusedItsRecord) {
  Tween first = Tweens::LocalMove(t, {1, 0, 0}, 0.1f);
  Run(0.5);
  // Fatal, as the checks on reuse mean nothing if the first tween is still alive.
  ASSERT_FALSE(first.IsActive());
  const Tween second = Tweens::LocalMove(t, {2, 0, 0}, 1);
  ASSERT_EQ(second.id().slot, first.id().slot);  // the record was recycled
  // Every option on a stale handle does nothing and still returns a handle to chain on. If any of
  // these reached the second tween, the final kill would call FAIL.
  first.SetEase(Ease::Linear).SetLoops(-1).OnComplete([] { FAIL(); }).Kill(true);
  EXPECT_TRUE(second.IsActive());
  Tween none;
  // A handle that never had a tween accepts the same calls.
  none.SetDelay(1).Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenRunnerTest, BadArgumentsThrowNamingTheCallAndLeaveNothingBehind) {
  struct Case {
    const char* op;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Tweens::Move",
       [&] {
         Tweens::Move(t, {1, 0, 0}, -1);
       }},
      {"Tweens::LocalMove",
       [&] {
         Tweens::LocalMove(t, {1, 0, 0}, std::nanf(""));
       }},
      {"Tweens::Move",
       [&] {
         Tweens::Move(t, {std::nanf(""), 0, 0}, 1);
       }},
      {"Tweens::Jump",
       [&] {
         Tweens::Jump(t, {1, 0, 0}, 1, 0, 1);
       }},
      {"Tweens::LookAt",
       [&] {
         Tweens::LookAt(t, {1, 0, 0}, 1, AxisConstraint::None, {0, 0, 0});
       }},
      {"Tweens::To",
       [&] {
         // A tween cannot run without a getter, so null is refused when the tween is made and not
         // at the first step.
         Tweens::To(
             nullptr, [](float) {}, 1, 1);
       }},
      {"Tweens::DelayedCall", [&] { Tweens::DelayedCall(-0.1f, [] {}); }},
      {"Tween::SetDelay",
       [&] {
         Tweens::Move(t, {1, 0, 0}, 1).SetDelay(-1);
       }},
      {"Tween::SetLoops",
       [&] {
         Tweens::Move(t, {1, 0, 0}, 1).SetLoops(0);
       }},
      {"Tween::SetLoops",
       [&] {
         // The zero duration alone is accepted, since the message must name SetLoops and not Move.
         // It is the combination with endless loops that is refused.
         Tweens::Move(t, {1, 0, 0}, 0).SetLoops(-1);
       }},
      {"Tween::SetTarget",
       [&] {
         Tweens::Move(t, {1, 0, 0}, 1).SetTarget(box);
       }},
  };
  for (const Case& c : cases) {
    const int before = runner.activeCount();
    try {
      c.call();
      ADD_FAILURE() << c.op << " did not throw";
    } catch (const std::invalid_argument& e) {
      // rfind with position 0 can only match at the very start, so the message has to begin with
      // the name of the call.
      EXPECT_EQ(std::string(e.what()).rfind(c.op, 0), 0u) << e.what();
    }
    Tweens::Kill(t);  // the option cases made a tween before the option threw
    // Creation that throws must not leave a half-made tween with the runner.
    EXPECT_EQ(runner.activeCount(), before) << c.op;
  }
}

TEST_F(TweenRunnerTest, OptionsThatShapeTheTimelineCannotChangeOnceTheTweenPlays) {
  const Tween move = Tweens::Move(t, {1, 0, 0}, 1);
  engine.Tick(kFrame);
  // The options are not const, so they are called on a copy of the handle. The copy refers to the
  // same tween, which has played since the tick above.
  EXPECT_THROW(Tween(move).SetDelay(1), std::invalid_argument);
  EXPECT_THROW(Tween(move).SetLoops(2), std::invalid_argument);
}

TEST_F(TweenRunnerTest, StartingAndEndingTweensAllocatesNothingInSteadyState) {
  struct Owner final : ComponentOf<Owner> {
    int arrivals = 0;
  };
  Owner& owner = box.AddComponent<Owner>();
  Transform& other = engine.CreateObject("other").transform();
  // One round takes 12 frames, or 0.2 s. Its longest parts, the move and the two-leg scale, need
  // 0.1 s, so everything has ended and been released before the next round.
  const auto round = [&] {
    Tweens::Move(t, {1, 2, 3}, 0.1f).SetEase(Ease::OutBack).OnComplete([&owner] { ++owner.arrivals; });
    Tweens::Scale(other, 2.0f, 0.05f).SetLoops(2, LoopType::Yoyo);
    Tweens::DelayedCall(
        0.05f, [&owner] { ++owner.arrivals; }, true);
    Tweens::CreateSequence()
        .Append(Tweens::LocalMove(other, {0, 1, 0}, 0.05f))
        .Join(Tweens::Jump(other, {0, 0, 1}, 1, 2, 0.05f).SetDelay(0.01f))
        .AppendInterval(0.02f)
        .AppendCallback([&owner] { ++owner.arrivals; })
        .OnComplete([&owner] { ++owner.arrivals; });
    for (int i = 0; i < 12; ++i) engine.Tick(kFrame);
  };
  for (int i = 0; i < 20; ++i) round();  // the pool and the lists grow to their working size
  const int before = owner.arrivals;
  // Counting starts after the warm-up, when growth of the pool is over.
  testsupport::AllocationCounter counter;
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(counter.count(), 0u);
  // Four arrivals per round: the move, the delayed call, the appended callback and the sequence's
  // end. This shows that the allocation-free rounds really did their work.
  EXPECT_EQ(owner.arrivals - before, 20 * 4);
}

}  // namespace
