// Single tweens: where they land, how delay, loops and snapping shape the way there, and the
// generic targets (cameras, faders, coloured things) the rendering and UI layers will provide.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

// Stand-ins for the camera, canvas group and text of the rendering and UI layers.
class Lens final : public ComponentOf<Lens, Component> {
 public:
  float fieldOfView() const { return fov_; }
  void SetFieldOfView(float degrees) { fov_ = degrees; }

 private:
  float fov_ = 60;
};

class Group final : public ComponentOf<Group, Component> {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

 private:
  float alpha_ = 1;
};

class Label final : public ComponentOf<Label, Component> {
 public:
  Rgba color() const { return color_; }
  void SetColor(const Rgba& c) { color_ = c; }

 private:
  // The channels all differ, so a tween that mixes them up or touches the wrong one shows in the
  // result.
  Rgba color_{0.2f, 0.4f, 0.6f, 1};
};

// Checked at compile time: a component can be faded if it offers either its own alpha, as Group
// does, or a colour that carries one, as Label does. Lens has neither.
static_assert(FadeTarget<Group> && FadeTarget<Label> && !FadeTarget<Lens>);
static_assert(FieldOfViewTarget<Lens> && !FieldOfViewTarget<Group>);

// Members are initialised in declaration order, so engine must stay above box, and box above t.
// The references remain valid because the engine outlives every test body.
struct TweenMotionTest : ::testing::Test {
  TweenMotionTest() { engine.time().maximumDeltaTime = 1; }  // let one frame cover any step asked for

  Engine engine;
  SceneObject& box = engine.CreateObject("box");
  Transform& t = box.transform();

  void Run(double seconds, double step) {
    // The small slack absorbs rounding in the running sum. Without it, 15 steps of 0.07 could add
    // up to slightly less than 1.05 and cause a sixteenth tick.
    for (double done = 0; done < seconds - 1e-9; done += step) engine.Tick(step);
  }
};

// Lets colours share one exact comparison with vectors and single numbers in the table below.
Vec4 AsVec4(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }

TEST_F(TweenMotionTest, EveryKindLandsExactlyOnItsEndWhateverTheStepsAndEase) {
  SceneObject& parent = engine.CreateObject("parent");
  // The parent is moved, turned and scaled so that the child's local and world positions differ. A
  // local tween that wrote world values would miss its goal.
  parent.transform().SetPosition({3, -1, 2});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  Transform& child = engine.CreateObject("child", &parent.transform()).transform();
  Lens& lens = box.AddComponent<Lens>();
  Group& group = box.AddComponent<Group>();
  Label& label = box.AddComponent<Label>();
  float value = 0.1f;

  // The tween is made by a function, not stored ready-made, so that each case starts its own tween
  // when its turn comes and none run side by side.
  struct Case {
    std::string name;
    std::function<Tween()> start;
    std::function<Vec4()> read;
    Vec4 expected;
  };
  const Vec3 goal(1.3f, -2.7f, 5.1f);
  // Unused components are padded with zero on both sides. The label's fade expects its red, green
  // and blue untouched, while the colour case changes all four channels.
  const std::vector<Case> cases = {
      {"move", [&] { return Tweens::Move(t, goal, 1); }, [&] { return Vec4(t.position(), 0); }, Vec4(goal, 0)},
      {"local move", [&] { return Tweens::LocalMove(child, goal, 1); }, [&] { return Vec4(child.localPosition(), 0); },
       Vec4(goal, 0)},
      {"jump", [&] { return Tweens::Jump(t, goal, 2.5f, 3, 1); }, [&] { return Vec4(t.position(), 0); }, Vec4(goal, 0)},
      {"local jump", [&] { return Tweens::LocalJump(child, goal, 1, 1, 1); }, [&] { return Vec4(child.localPosition(), 0); },
       Vec4(goal, 0)},
      {"uniform scale", [&] { return Tweens::Scale(t, 1.7f, 1); }, [&] { return Vec4(t.localScale(), 0); },
       Vec4(1.7f, 1.7f, 1.7f, 0)},
      {"scale per axis", [&] { return Tweens::Scale(t, goal, 1); }, [&] { return Vec4(t.localScale(), 0); }, Vec4(goal, 0)},
      {"value", [&] { return Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0.37f, 1); },
       [&] { return Vec4(value); }, Vec4(0.37f)},
      {"field of view", [&] { return Tweens::FieldOfView(lens, 41.3f, 1); }, [&] { return Vec4(lens.fieldOfView()); },
       Vec4(41.3f)},
      {"fade own alpha", [&] { return Tweens::Fade(group, 0.13f, 1); }, [&] { return Vec4(group.alpha()); }, Vec4(0.13f)},
      {"fade colour alpha", [&] { return Tweens::Fade(label, 0.13f, 1); }, [&] { return AsVec4(label.color()); },
       Vec4(0.2f, 0.4f, 0.6f, 0.13f)},
      {"colour",
       [&] {
         return Tweens::Color(label, Rgba{0.9f, 0.1f, 0.3f, 0.7f}, 1);
       },
       [&] { return AsVec4(label.color()); }, Vec4(0.9f, 0.1f, 0.3f, 0.7f)},
  };
  // OutBack and OutElastic go past the goal on the way and Flash returns to the start once, so the
  // final value can't be right merely because the curve crept up to it.
  for (const Ease ease : {Ease::OutQuad, Ease::OutBack, Ease::OutElastic, Ease::Flash}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " with ease " + std::to_string(static_cast<int>(ease)));
      bool completed = false;
      c.start().SetEase(ease).OnComplete([&] { completed = true; });
      Run(1.05, 0.07);  // the last step overshoots the end by 0.05 s
      EXPECT_TRUE(completed);
      // Exact equality on purpose: computing start + (goal - start) in floats can miss the goal by
      // a rounding error, so the end value has to be written as given.
      EXPECT_EQ(c.read(), c.expected);
      // Put the value somewhere else so the next ease has a real way to go.
      t.SetPosition({0, 0, 0});
      child.SetLocalPosition({0, 0, 0});
      t.SetLocalScale({1, 1, 1});
      value = 0.1f;
      lens.SetFieldOfView(60);
      group.SetAlpha(1);
      label.SetColor({0.2f, 0.4f, 0.6f, 1});
    }
  }
}

TEST_F(TweenMotionTest, DelayWaitsThenReadsTheStartValueAndBegins) {
  int started = 0;
  // The callback counts starts, which must happen once, after the delay and not when the tween is
  // made.
  Tweens::LocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
  Run(0.25, 0.25);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
  t.SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  Run(0.5, 0.25);                 // 0.25 s into the motion
  EXPECT_EQ(started, 1);
  // The start value is read when the delay is over: 2 + (4 - 2) * 0.25 = 2.5. Reading it at
  // creation would give 1 here.
  EXPECT_FLOAT_EQ(t.localPosition().x, 2.5f);
  Run(0.75, 0.25);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(t.localPosition(), Vec3(4, 0, 0));
}

TEST_F(TweenMotionTest, LoopsRestartOrComeBack) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> expected;  // x after each quarter second, from 0 towards 4
  };
  // At the end of a loop the sample shows that loop's end, 4, and not the next loop's start. The
  // ninth sample shows a finished tween holding still, or the first quarter of a third leg.
  const Case cases[] = {
      {"restart twice", 2, LoopType::Restart, {1, 2, 3, 4, 1, 2, 3, 4, 4}},
      {"yoyo twice returns to the start", 2, LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0, 0}},
      {"yoyo three times ends at the end", 3, LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 0, since the tween takes its start from where the object stands and
    // the previous case may have left it at 4.
    t.SetLocalPosition({0, 0, 0});
    int completions = 0;
    const Tween tween =
        Tweens::LocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      engine.Tick(0.25);
      seen.push_back(t.localPosition().x);
    }
    // Quarters of 4 are exact in floating point, so the samples can be compared without a
    // tolerance.
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(completions, c.loops == 3 ? 0 : 1);  // three loops end after nine quarters
    // Gives the three-loop case the three quarters it still lacks, and shows that the finished
    // cases don't complete a second time.
    Run(1, 0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenMotionTest, EndlessYoyoKeepsPulsingUntilKilled) {
  const Tween pulse = Tweens::Scale(t, 2.0f, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Ten legs of 0.25 s take twenty ticks. An even number of legs ends at the starting scale of 1,
  // and half a leg more gives 1.5.
  Run(10 * 0.25, 0.125);  // ten legs: back at the start, turning forward
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  Run(0.125, 0.125);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.5f);
  EXPECT_TRUE(pulse.IsActive());
  // A value the pulse would not produce at these ticks, so any write after the kill is visible.
  t.SetLocalScale(Vec3(1.3423f));
  Tweens::Kill(t);
  Run(0.5, 0.125);
  EXPECT_EQ(t.localScale(), Vec3(1.3423f));
}

TEST_F(TweenMotionTest, JumpRisesAboveTheStraightPathAndLandsBetweenHops) {
  struct Case {
    int jumps;
    float at, aboveLine;  // progress, height above the straight path there
  };
  // Each hop is a parabola that peaks at the jump height of 2. A quarter of the way through a
  // single hop gives 4 * 2 * 0.25 * 0.75 = 1.5. With two jumps, progress 0.5 is the landing
  // between them, hence 0.
  const Case cases[] = {{1, 0.5f, 2}, {1, 0.25f, 1.5f}, {2, 0.25f, 2}, {2, 0.5f, 0}, {2, 0.75f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jumps) + " jumps at " + std::to_string(c.at));
    // Start and goal share y = 1, so the straight path is level and the extra height can be read
    // off directly.
    t.SetPosition({0, 1, 0});
    Tweens::Jump(t, {8, 1, 0}, 2, c.jumps, 1).SetEase(Ease::Linear);
    engine.Tick(c.at);
    EXPECT_NEAR(t.position().x, 8 * c.at, 1e-5f);
    EXPECT_NEAR(t.position().y, 1 + c.aboveLine, 1e-5f);
    // The jump is stopped midway, or it would keep moving the object during the next case.
    Tweens::Kill(t);
  }
}

TEST_F(TweenMotionTest, LookAtTurnsToFaceThePointFromWhereItStands) {
  t.SetPosition({1, 0, 1});
  Tweens::LookAt(t, {1, 5, 6}, 0.5f);
  Run(0.5, 0.125);
  // From (1, 0, 1) to (1, 5, 6) the offset is (0, 5, 5). A dot product of 1 between unit vectors
  // means they point the same way.
  EXPECT_NEAR(glm::dot(t.forward(), glm::normalize(Vec3(0, 5, 5))), 1.0f, 1e-5f);

  // Constrained to the y angle it only turns about the vertical: no pitch towards the point.
  t.SetRotation(Quat(1, 0, 0, 0));
  Tweens::LookAt(t, {6, 5, 1}, 0.5f, AxisConstraint::Y);
  Run(0.5, 0.125);
  // The offset is (5, 5, 0). Dropping its height leaves +x, whereas a free turn would give about
  // 0.71 on both x and y.
  EXPECT_NEAR(t.forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t.forward().y, 0.0f, 1e-5f);
}

TEST_F(TweenMotionTest, SnappingKeepsWholeNumbersAllTheWay) {
  Tweens::LocalMove(t, {10, -7, 3}, 1).SetSnapping(true);
  // Nine steps of 0.13 s reach 1.17 s, so the loop covers the motion, its end and one step after
  // it.
  for (int i = 0; i < 9; ++i) {
    engine.Tick(0.13);
    const Vec3 p = t.localPosition();
    // A value equal to its own rounding is whole, whatever point of the curve it comes from.
    EXPECT_EQ(p, glm::round(p)) << "step " << i;
  }
  EXPECT_EQ(t.localPosition(), Vec3(10, -7, 3));
}

TEST_F(TweenMotionTest, DefaultEaseIsOutQuadAndAChangeOnlyReachesNewTweens) {
  EXPECT_EQ(Tweens::defaultEase(), Ease::OutQuad);
  Transform& other = engine.CreateObject("other").transform();
  Tweens::LocalMove(t, {4, 0, 0}, 1);
  Tweens::SetDefaultEase(Ease::Linear);
  Tweens::LocalMove(other, {4, 0, 0}, 1);
  engine.Tick(0.5);
  // The ease is fixed when the tween is made. This one runs its first step after the default
  // changed and still follows 1 - (1 - 0.5)^2 = 0.75, which is 3 of 4.
  EXPECT_FLOAT_EQ(t.localPosition().x, 3);  // out-quad at half time: 0.75 of the way
  EXPECT_FLOAT_EQ(other.localPosition().x, 2);
}

TEST_F(TweenMotionTest, ValueTweenWithTargetStopsCallingOnceTheTargetIsGone) {
  SceneObject& slider = engine.CreateObject("slider");
  float shown = 0;
  int writes = 0;
  // The getter and setter say nothing about who they belong to. Passing the slider ties the
  // tween's life to it.
  Tweens::To(
      slider, [&] { return shown; },
      [&](float v) {
        shown = v;
        ++writes;
      },
      1, 1);
  engine.Tick(0.25);
  EXPECT_EQ(writes, 1);
  // Destruction is deferred, so one more write is expected in the coming frame.
  engine.Destroy(slider);
  engine.Tick(0.25);  // the slider goes at the end of this frame, after the tweens ran
  engine.Tick(0.25);
  // Only 0.75 s of the 1 s duration have passed, so it is the missing target that stops the writes
  // and not the tween's end.
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(engine.System<TweenRunner>().activeCount(), 0);
}

}  // namespace
