// Sequences: where each item sits on the timeline, the order of callbacks, members whose
// target goes away, and building mistakes.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

// Plays tween sequences on a real Engine by ticking it in known steps, then compares a journal of
// callback names and the targets' positions or alpha with what the timeline calls for. Callbacks
// made by Note write into the journal owned by the fixture, so the order of its entries is the
// order in which they ran. GoogleTest builds a new fixture for each test, so engine, objects and
// journal start fresh. Between ticks a test can destroy a target, kill a handle or read a value at
// a known moment.
class Fader final : public ComponentOf<Fader, Component> {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

 private:
  // Starts between 0 and 1, the two values the tests fade to, so a fade to either end makes a
  // visible change.
  float alpha_ = 0.6f;
};

struct TweenSequenceTest : ::testing::Test {
  // Must stay above a, b and c: members are initialised in order of declaration, and the three
  // references are bound to objects this engine creates.
  Engine engine;
  Transform& a = engine.CreateObject("a").transform();
  Transform& b = engine.CreateObject("b").transform();
  Transform& c = engine.CreateObject("c").transform();
  std::vector<std::string> journal;

  // The callback keeps its own copy of the name but only a pointer to the fixture, so it must not
  // be called once the fixture is gone.
  std::function<void()> Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
  // Ticks in whole steps, so the time passed is rounded up to a multiple of the step: Run(1) makes
  // 8 ticks of 0.125, while Run(0.3) would make 3 and pass 0.375.
  void Run(double seconds, double step = 0.125) {
    // The small margin stops an extra tick when a step that binary fractions can't hold exactly,
    // such as 0.1, adds up to just under the total.
    for (double done = 0; done < seconds - 1e-9; done += step) engine.Tick(step);
  }
};

TEST_F(TweenSequenceTest, AppendFollowsAndJoinStartsWithThePreviousItem) {
  Sequence s = Tweens::CreateSequence().OnComplete(Note("sequence"));
  // Timeline: a moves from 0 to 1 s, b from 1 to 2 s, and c joins b's start and ends at 1.5 s. At
  // 1.25 s b has done 0.25 of 1 s and c 0.25 of 0.5 s, hence 0.25 and 0.5 below.
  s.Append(Tweens::LocalMove(a, {1, 0, 0}, 1).SetEase(Ease::Linear))
      .Append(Tweens::LocalMove(b, {1, 0, 0}, 1).SetEase(Ease::Linear).OnStart(Note("b starts")))
      .Join(Tweens::LocalMove(c, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnStart(Note("c starts")));
  EXPECT_FLOAT_EQ(s.duration(), 2);
  Run(1.25);
  EXPECT_EQ(a.localPosition().x, 1);
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(c.localPosition().x, 0.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b starts", "c starts"}));
  Run(0.75);
  EXPECT_EQ(journal.back(), "sequence");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, AJoinedFadeWithADelayRunsInsideTheLongerMove) {
  Fader& badge = a.gameObject().AddComponent<Fader>();
  // The move fills 0 to 3.5 s. The joined fade starts with it but waits out its own delay, so it
  // runs from 0.1 to 0.8 s and leaves the sequence's length alone.
  Tweens::CreateSequence()
      .Append(Tweens::Move(a, {0, 350, 0}, 3.5f).OnComplete(Note("moved")))
      .Join(Tweens::Fade(badge, 0, 0.7f).SetDelay(0.1f).OnComplete(Note("faded")))
      .OnComplete(Note("sequence"));
  Run(0.125);
  EXPECT_GT(badge.alpha(), 0.5f);
  Run(0.625);  // 0.75 s: nearly faded
  EXPECT_TRUE(journal.empty());
  Run(0.125);  // 0.875 s: the fade has ended, the move goes on
  EXPECT_EQ(journal, std::vector<std::string>{"faded"});
  EXPECT_EQ(badge.alpha(), 0);
  Run(2.625);
  EXPECT_EQ(journal, (std::vector<std::string>{"faded", "moved", "sequence"}));
  EXPECT_EQ(a.position(), Vec3(0, 350, 0));
}

TEST_F(TweenSequenceTest, OneLongStepStillRunsEveryItemInTimelineOrder) {
  // The single tick of 0.3 passes the whole timeline: "first" at 0, the inserted move from 0.05 to
  // 0.15, the second callback at 0.2. The move is added last yet reports second, so time decides
  // the order, not the order of the calls.
  Tweens::CreateSequence()
      .AppendCallback(Note("first"))
      .AppendInterval(0.2f)
      .AppendCallback(Note("after the interval"))
      .Insert(0.05f, Tweens::LocalMove(a, {1, 0, 0}, 0.1f).OnStart(Note("inserted starts")).OnComplete(Note("inserted ends")))
      .OnComplete(Note("sequence"));
  engine.Tick(0.3);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "inserted starts", "inserted ends", "after the interval", "sequence"}));
  EXPECT_EQ(a.localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenSequenceTest, ZeroLengthFadesSetAlphaAtOnceAroundAHold) {
  Fader& label = a.gameObject().AddComponent<Fader>();
  Tweens::CreateSequence().Append(Tweens::Fade(label, 1, 0)).AppendInterval(1.5f).Append(Tweens::Fade(label, 0, 0));
  engine.Tick(0.125);
  EXPECT_EQ(label.alpha(), 1);
  // Reaches 1.375 s, still inside the hold that ends at 1.5 s; the next Run passes it at 1.625 s.
  Run(1.25);
  EXPECT_EQ(label.alpha(), 1);
  Run(0.25);
  EXPECT_EQ(label.alpha(), 0);
}

TEST_F(TweenSequenceTest, MoveThenCallbacksRunsTheCallbacksOnceTheMoveHasLanded) {
  Vec3 seenAtCallback(0);
  Tweens::CreateSequence()
      .Append(Tweens::Move(a, {2, 0, 3}, 0.3f))
      .AppendCallback([&] { seenAtCallback = a.position(); })
      .AppendCallback(Note("merge"));
  // The move ends at 0.3 s, between the ticks at 0.25 and 0.375, so move and callbacks fall in one
  // tick and the end position must be written first.
  Run(0.375);
  EXPECT_EQ(seenAtCallback, Vec3(2, 0, 3));
  EXPECT_EQ(journal, std::vector<std::string>{"merge"});
}

TEST_F(TweenSequenceTest, AMemberWhoseTargetIsDestroyedEndsSilentlyAndTheRestPlaysOn) {
  Sequence s = Tweens::CreateSequence().OnComplete(Note("sequence"));
  s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.5f).OnComplete(Note("a")))
      .Append(Tweens::LocalMove(b, {1, 0, 0}, 0.5f).OnComplete(Note("b")));
  engine.Tick(0.125);
  engine.Destroy(a.gameObject());
  Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "sequence"}));
  EXPECT_EQ(b.localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenSequenceTest, KillingAMemberByItsHandleLeavesTheSequenceRunning) {
  const Tween first = Tweens::LocalMove(a, {1, 0, 0}, 0.5f).OnComplete(Note("a"));
  Sequence s = Tweens::CreateSequence().OnComplete(Note("sequence"));
  s.Append(first).Append(Tweens::LocalMove(b, {1, 0, 0}, 0.5f).OnComplete(Note("b")));
  engine.Tick(0.125);
  // A copy of the handle refers to the same tween, so killing through it ends the member already
  // inside the sequence.
  Tween(first).Kill();
  Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "sequence"}));
}

TEST_F(TweenSequenceTest, KillingTheSequenceEndsItsMembersWhereTheyAre) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("a")))
      .Join(Tweens::LocalMove(b, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(Note("b")))
      .OnComplete(Note("sequence"));
  engine.Tick(0.25);
  s.Kill();
  Run(1);
  EXPECT_TRUE(journal.empty());
  EXPECT_FLOAT_EQ(a.localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.25f);
  // Neither the sequence nor its members may stay behind in the runner.
  EXPECT_EQ(engine.System<TweenRunner>().activeCount(), 0);
}

TEST_F(TweenSequenceTest, CompletingTheSequenceRunsWhatIsLeftInOrder) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.5f).OnComplete(Note("a")))
      .AppendCallback(Note("between"))
      .Append(Tweens::LocalMove(b, {2, 0, 0}, 0.5f).OnComplete(Note("b")))
      .OnComplete(Note("sequence"));
  engine.Tick(0.125);
  // Passing true finishes the sequence instead of stopping it: the rest of the timeline runs
  // within this call, without another tick.
  s.Kill(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "between", "b", "sequence"}));
  EXPECT_EQ(b.localPosition(), Vec3(2, 0, 0));
}

TEST_F(TweenSequenceTest, BuildingMistakesThrowWithTheCallNamed) {
  const auto expectThrow = [](const char* op, const std::function<void()>& build) {
    try {
      build();
      ADD_FAILURE() << op << " did not throw";
    } catch (const std::invalid_argument& e) {
      // rfind with position 0 can match only at the start, so the message must begin with the name
      // of the call.
      EXPECT_EQ(std::string(e.what()).rfind(op, 0), 0u) << e.what();
    }
  };
  expectThrow("Sequence::Append", [&] { Tweens::CreateSequence().Append(Tweens::Scale(a, 2.0f, 0.1f).SetLoops(-1)); });
  expectThrow("Sequence::Append", [&] {
    const Tween once = Tweens::LocalMove(a, {1, 0, 0}, 1);
    Tweens::CreateSequence().Append(once).Append(once);
  });
  expectThrow("Sequence::Insert", [&] { Tweens::CreateSequence().Insert(-1, Tweens::LocalMove(a, {1, 0, 0}, 1)); });
  expectThrow("Sequence::Join", [&] { Sequence().Join(Tweens::LocalMove(a, {1, 0, 0}, 1)); });

  // Both are made before the tick, which starts them. After it, the playing tween can't become a
  // member and the started sequence takes no more items.
  const Tween playing = Tweens::LocalMove(b, {1, 0, 0}, 1);
  Sequence started = Tweens::CreateSequence();
  started.AppendInterval(1);
  engine.Tick(0.125);
  expectThrow("Sequence::Append", [&] { Tweens::CreateSequence().Append(playing); });
  expectThrow("Sequence::AppendCallback", [&] { started.AppendCallback([] {}); });
  expectThrow("Sequence::AppendInterval", [&] { started.AppendInterval(1); });
}

}  // namespace
