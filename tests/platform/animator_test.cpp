// The character animator: what each clip does to the parts, the "Run" parameter, one-shot
// clips, cross-fades, freezing, bad names, characters with parts missing or copied, and the
// character template it poses.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// These index the part arrays in the order of kCharacterPartNames. The body must come first,
// because MakeCharacter hangs the later parts under it.
constexpr std::size_t kBody = 0, kHead = 1, kArmL = 2, kArmR = 3, kLegL = 4, kLegR = 5;

// Draws every frame into nothing: the parts are posed only in frames that are drawn.
class BlindDevice final : public RenderDevice {
 public:
  RenderStats Draw(const RenderFrame&) override { return {}; }
};

// An engine whose frames are all drawn, as in the window.
class DrawnEngine : public Engine {
 public:
  // The device is set in the constructor's body, when device_ is already built, although the
  // Engine base was built before it.
  explicit DrawnEngine(EngineSettings settings = {}) : Engine(std::move(settings)) { System<RenderSystem>().SetDevice(&device_); }
  // This runs before device_ and then the Engine base are destroyed, so the render system isn't
  // left pointing at a dead device while the engine shuts down.
  ~DrawnEngine() { System<RenderSystem>().SetDevice(nullptr); }
  // A copy's render system could still point at the device inside the other engine.
  DrawnEngine(const DrawnEngine&) = delete;
  DrawnEngine& operator=(const DrawnEngine&) = delete;

 private:
  BlindDevice device_;
};

// A figure like the character template: the limbs hang under the body, and two parts have a
// turned rest pose so that clips applied without it would show.
struct Rig {
  SceneObject* root = nullptr;
  Animator* animator = nullptr;
  // Parts that were left out stay null, and a test that destroys a part must set its entry to
  // null, since Take reads through the others.
  std::array<Transform*, kCharacterPartCount> parts{};
  std::array<Quat, kCharacterPartCount> restRotation{};
  std::array<Vec3, kCharacterPartCount> restPosition{};
  float bodyHeight = 0;
};

Rig MakeCharacter(Engine& engine, float bodyHeight = 0.75f, std::vector<std::size_t> leaveOut = {}) {
  const std::array<Vec3, kCharacterPartCount> positions{Vec3(0.05f, bodyHeight, 0.02f), Vec3(0, 0.45f, 0),
                                                        Vec3(-0.3f, 0.2f, 0),           Vec3(0.3f, 0.2f, 0),
                                                        Vec3(-0.12f, -0.25f, 0),        Vec3(0.12f, -0.25f, 0)};
  const std::array<Vec3, kCharacterPartCount> turns{Vec3(0), Vec3(0), Vec3(0, 0, -30), Vec3(0), Vec3(0), Vec3(0, 30, 0)};
  Rig rig;
  rig.bodyHeight = bodyHeight;
  rig.root = &engine.CreateObject("Character");
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
    if (std::find(leaveOut.begin(), leaveOut.end(), i) != leaveOut.end()) continue;
    // Without a body the remaining parts hang directly under the root.
    Transform* parent = i == kBody || !rig.parts[kBody] ? &rig.root->transform() : rig.parts[kBody];
    Transform& t = engine.CreateObject(kCharacterPartNames[i], parent).transform();
    t.SetLocalPosition(positions[i]);
    t.SetLocalRotation(Euler(turns[i]));
    rig.parts[i] = &t;
    // The rest pose is read back from the transform, so later comparisons start from the values it
    // holds.
    rig.restRotation[i] = t.localRotation();
    rig.restPosition[i] = t.localPosition();
  }
  rig.animator = &rig.root->AddComponent<Animator>();
  return rig;
}

void Advance(Engine& engine, double seconds) {
  // The count is rounded because the division may land just under a whole number: 0.3 s must be 18
  // frames, not 17. Zero seconds gives no frames.
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Tick(kFrame);
}

// Each part's turn away from its rest pose, and the body's shift in body heights.
struct Sample {
  std::array<Quat, kCharacterPartCount> turn{};
  Vec3 bodyShift{0};
};

Sample Take(const Rig& rig) {
  Sample s;
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
    // The local rotation is the rest rotation followed by the clip's turn, so multiplying by the
    // inverse of the rest on the left leaves the turn alone. An unmoved part gives no turn,
    // however it rests.
    if (rig.parts[i]) s.turn[i] = glm::inverse(rig.restRotation[i]) * rig.parts[i]->localRotation();
  }
  // Dividing by the body's height lets one limit serve characters of any size: a drop of 0.45 on a
  // body 0.75 high is -0.6.
  if (rig.parts[kBody]) s.bodyShift = (rig.parts[kBody]->localPosition() - rig.restPosition[kBody]) / rig.bodyHeight;
  return s;
}

float Degrees(float radians) { return glm::degrees(radians); }
// How far a limb's far end (hanging down at rest) has swung towards the front (+z).
float Swing(const Quat& turn) {
  // A hanging limb points to (0, -1, 0) and gives 0 degrees. Pointing straight ahead gives 90 and
  // straight back -90.
  const Vec3 d = turn * Vec3(0, -1, 0);
  return Degrees(std::atan2(d.z, -d.y));
}
// How far a limb is raised from hanging, in any direction (180: straight up).
float Raise(const Quat& turn) { return Degrees(std::acos(std::clamp(-(turn * Vec3(0, -1, 0)).y, -1.0f, 1.0f))); }
// How far the body leans forward.
float Lean(const Quat& turn) {
  // The body's up axis is followed: upright is 0, face down towards +z is 90, and flat on the back
  // is -90.
  const Vec3 u = turn * Vec3(0, 1, 0);
  return Degrees(std::atan2(u.z, u.y));
}
// How far the body is turned about its up axis.
float Twist(const Quat& turn) {
  // Only the horizontal part of the front direction counts, and a turn towards +x is positive.
  const Vec3 f = turn * Vec3(0, 0, 1);
  return Degrees(std::atan2(f.x, f.z));
}
// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// Rounding can push it just over 1, where acos would give NaN. The dot is the cosine of half the
// angle, hence the doubling: 0.707 means 90 degrees.
float AngleBetween(const Quat& a, const Quat& b) { return Degrees(2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b))))); }

// Samples are taken after each tick, so the first one is already a frame later than the call.
std::vector<Sample> Watch(Engine& engine, const Rig& rig, double seconds) {
  std::vector<Sample> samples;
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
    engine.Tick(kFrame);
    samples.push_back(Take(rig));
  }
  return samples;
}

template <class F>
float Max(const std::vector<Sample>& samples, F feature) {
  // With no samples this stays at -1e9, so a "greater than" check fails instead of passing on
  // nothing.
  float best = -1e9f;
  for (const Sample& s : samples) best = std::max(best, feature(s));
  return best;
}
template <class F>
float Min(const std::vector<Sample>& samples, F feature) {
  // The smallest value is the negated largest of the negated values, so no samples gives 1e9.
  return -Max(samples, [&](const Sample& s) { return -feature(s); });
}

struct Look {
  const char* state;
  // Long enough for the cross-fade into the clip to be over before the limits apply. It is 0 for
  // "Kick", which ends by itself and has to be watched from its start.
  double settle;  // seconds played before watching
  double watch;
  std::function<void(const std::vector<Sample>&)> check;
};

TEST(Animator, EachClipReadsAsWhatItIsNamed) {
  const Look looks[] = {
      {"Idle", 0.3, 2.4,
       [](const std::vector<Sample>& s) {
         // Raise has no direction, so one limit covers swings forward, back and sideways.
         for (std::size_t part : {kArmL, kArmR, kLegL, kLegR}) {
           EXPECT_LT(Max(s, [&](const Sample& x) { return Raise(x.turn[part]); }), 12) << part;
         }
         EXPECT_LT(Max(s, [](const Sample& x) { return glm::length(x.bodyShift); }), 0.03f);
       }},
      {"Run", 0.3, 0.5,
       [](const std::vector<Sample>& s) {
         EXPECT_GT(Max(s, [](const Sample& x) { return Swing(x.turn[kLegL]); }), 30);
         EXPECT_LT(Min(s, [](const Sample& x) { return Swing(x.turn[kLegL]); }), -30);
         // Legs scissor, and each arm swings against the leg on its side.
         EXPECT_LT(Max(s, [](const Sample& x) { return std::fabs(Swing(x.turn[kLegL]) + Swing(x.turn[kLegR])); }), 2);
         // The product of the two swings is negative when arm and leg are on opposite sides of
         // hanging. Its largest value staying at or below 0 means they are never on the same side
         // in a watched frame.
         EXPECT_LE(Max(s, [](const Sample& x) { return Swing(x.turn[kArmL]) * Swing(x.turn[kLegL]); }), 0);
         EXPECT_GT(Min(s, [](const Sample& x) { return Lean(x.turn[kBody]); }), 5);
         EXPECT_GT(Max(s, [](const Sample& x) { return x.bodyShift.y; }), 0.03f);
       }},
      {"Fly", 0.3, 0.8,
       [](const std::vector<Sample>& s) {
         EXPECT_GT(Min(s, [](const Sample& x) { return Lean(x.turn[kBody]); }), 60);
         EXPECT_GT(Min(s, [](const Sample& x) { return Raise(x.turn[kArmL]); }), 140);
         EXPECT_GT(Min(s, [](const Sample& x) { return Raise(x.turn[kArmR]); }), 140);
       }},
      {"Kick", 0, 0.75,
       [](const std::vector<Sample>& s) {
         EXPECT_GT(Max(s, [](const Sample& x) { return Swing(x.turn[kLegR]); }), 80);
         // The other leg must stay nearly still, which tells a kick from a stride.
         EXPECT_LT(Max(s, [](const Sample& x) { return std::fabs(Swing(x.turn[kLegL])); }), 20);
         EXPECT_LT(Min(s, [](const Sample& x) { return Lean(x.turn[kBody]); }), -10);  // leans back into it
       }},
      {"Samba", 0.3, 1.0,
       [](const std::vector<Sample>& s) {
         EXPECT_GT(Min(s, [](const Sample& x) { return Raise(x.turn[kArmL]); }), 80);
         EXPECT_GT(Min(s, [](const Sample& x) { return Raise(x.turn[kArmR]); }), 80);
         // The full travel from side to side, in body heights: 0.1 is 0.075 units for this figure.
         // Measuring the range also rejects a body that is merely held off to one side.
         const float sway =
             Max(s, [](const Sample& x) { return x.bodyShift.x; }) - Min(s, [](const Sample& x) { return x.bodyShift.x; });
         EXPECT_GT(sway, 0.1f);
       }},
      {"HipHop", 0.3, 1.0,
       [](const std::vector<Sample>& s) {
         EXPECT_GT(Min(s, [](const Sample& x) { return Swing(x.turn[kArmL]); }), 30);
         EXPECT_LT(Max(s, [](const Sample& x) { return Swing(x.turn[kArmL]); }), 130);
         // The range from one side to the other, so a body held at a fixed twist would fail.
         const float twist = Max(s, [](const Sample& x) { return Twist(x.turn[kBody]); }) -
                             Min(s, [](const Sample& x) { return Twist(x.turn[kBody]); });
         EXPECT_GT(twist, 30);
         EXPECT_LT(Min(s, [](const Sample& x) { return x.bodyShift.y; }), -0.05f);  // dips on the beat
       }},
      {"Fall", 1.2, 1.0,
       [](const std::vector<Sample>& s) {
         // On its back, and it stays there.
         EXPECT_LT(Max(s, [](const Sample& x) { return Lean(x.turn[kBody]); }), -80);
         // The highest point of the stretch is tested, so the body must stay down throughout: more
         // than 0.6 x 0.75 = 0.45 below its rest height.
         EXPECT_LT(Max(s, [](const Sample& x) { return x.bodyShift.y; }), -0.6f);
         // The same head turn in the first and last sample shows the pose is held rather than
         // repeated.
         EXPECT_LT(AngleBetween(s.front().turn[kHead], s.back().turn[kHead]), 1e-3f);
       }},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.state);
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine);
    // "Run" is entered through the parameter, like the game does.
    if (std::string(look.state) == "Run")
      rig.animator->SetBool("Run", true);
    else
      rig.animator->Play(look.state, 0, true);
    Advance(engine, look.settle);
    // For "Kick" no frame has run yet, so Play must change the reported state at once.
    EXPECT_EQ(rig.animator->currentState(), look.state);
    look.check(Watch(engine, rig, look.watch));
  }
}

TEST(Animator, TheTwoDancesDiffer) {
  // Each dance gets its own engine and is sampled at the same moment, so the difference comes from
  // the clips. The rig dies with its engine on return; the sample holds plain values and survives.
  auto armsOf = [](const char* dance) {
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine);
    rig.animator->Play(dance, 0, true);
    Advance(engine, 0.5);
    return Take(rig);
  };
  const Sample samba = armsOf("Samba"), hipHop = armsOf("HipHop");
  EXPECT_GT(AngleBetween(samba.turn[kArmL], hipHop.turn[kArmL]), 45);
  EXPECT_GT(AngleBetween(samba.turn[kArmR], hipHop.turn[kArmR]), 45);
}

TEST(Animator, RunParameterMovesBetweenIdleAndRunOnly) {
  DrawnEngine engine;
  Rig rig = MakeCharacter(engine);
  rig.animator->SetBool("Run", true);
  // The parameter is acted on during a tick, so the state is read after one.
  engine.Tick(kFrame);
  EXPECT_EQ(rig.animator->currentState(), "Run");
  rig.animator->SetBool("Run", false);
  engine.Tick(kFrame);
  EXPECT_EQ(rig.animator->currentState(), "Idle");
  // A played state is not the parameter's to end.
  rig.animator->Play("Samba", 0, true);
  rig.animator->SetBool("Run", true);
  Advance(engine, 2);
  EXPECT_EQ(rig.animator->currentState(), "Samba");
}

TEST(Animator, OneShotClipsEndAsTheirKindAsks) {
  struct Case {
    const char* state;
    bool run;
    const char* after;
  };
  // A kick gives way to whichever state the parameter asks for. The fall and the flight stay
  // although "Run" is on, which would show if either handed control back.
  const Case cases[] = {{"Kick", false, "Idle"}, {"Kick", true, "Run"}, {"Fall", true, "Fall"}, {"Fly", true, "Fly"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.run ? " running" : " standing"));
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine);
    rig.animator->SetBool("Run", c.run);
    // Lets the parameter take effect, so that the clip starts from "Run" in the running cases.
    engine.Tick(kFrame);
    rig.animator->Play(c.state, 0, true);
    Advance(engine, 3);
    EXPECT_EQ(rig.animator->currentState(), c.after);
  }
}

TEST(Animator, ChangesOfStateBlendInsteadOfJumping) {
  struct Change {
    const char* from;
    const char* to;
  };
  const Change changes[] = {{"Idle", "Fly"}, {"Fly", "Samba"}, {"Samba", "HipHop"}, {"Fly", "Kick"}, {"Run", "Fly"}};
  for (const Change& c : changes) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine);
    if (std::string(c.from) == "Run")
      rig.animator->SetBool("Run", true);
    else
      rig.animator->Play(c.from, 0, true);
    Advance(engine, 0.5);
    const Sample before = Take(rig);
    rig.animator->Play(c.to, 0, true);
    float largestStep = 0, largestChange = 0;
    // Starting from the pose before Play makes a jump on the very first frame count as a step.
    Sample last = before;
    for (const Sample& s : Watch(engine, rig, 0.4)) {
      for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
        // Neighbouring frames are compared here, and the starting pose in the next line. A change
        // that moved little would pass the step limit without any blending, so the total change
        // has to be checked as well.
        largestStep = std::max(largestStep, AngleBetween(last.turn[i], s.turn[i]));
        largestChange = std::max(largestChange, AngleBetween(before.turn[i], s.turn[i]));
      }
      last = s;
    }
    EXPECT_GT(largestChange, 40);  // the two poses are far apart ...
    EXPECT_LT(largestStep, 30);    // ... yet no frame jumps between them
  }
}

TEST(Animator, PlayRestartsTheStatePlayingOnlyFromStart) {
  DrawnEngine engine;
  Rig rig = MakeCharacter(engine);
  rig.animator->Play("Samba", 0, true);
  Advance(engine, 0.5);
  rig.animator->Play("Samba", 0, false);
  engine.Tick(kFrame);
  // After 0.5 s and one more frame the time is about 0.517 s, so the call without a restart left
  // it running.
  EXPECT_GT(rig.animator->stateTime(), 0.5f);
  rig.animator->Play("Samba", 0, true);
  engine.Tick(kFrame);
  // One frame after a restart is 0.0167 s, just under the limit.
  EXPECT_LT(rig.animator->stateTime(), 0.02f);
}

TEST(Animator, FrozenWhileDisabledOrTimeStands) {
  struct Case {
    const char* name;
    std::function<void(Engine&, Animator&, bool)> freeze;  // true: freeze, false: thaw
  };
  const Case cases[] = {
      {"disabled", [](Engine&, Animator& a, bool on) { a.SetEnabled(!on); }},
      {"object inactive", [](Engine&, Animator& a, bool on) { a.gameObject().SetActive(!on); }},
      {"time scale 0", [](Engine& e, Animator&, bool on) { e.time().timeScale = on ? 0.0f : 1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine);
    rig.animator->SetBool("Run", true);
    Advance(engine, 0.3);
    c.freeze(engine, *rig.animator, true);
    // Taken after freezing, because disabling an animator may itself write a pose, as the test of
    // undrawn frames shows.
    const Sample held = Take(rig);
    rig.animator->Play("Fly", 0, true);  // asked for while frozen: nothing moves yet
    Advance(engine, 0.5);
    const Sample after = Take(rig);
    // The comparison is exact, so even a tiny drift over the 30 frozen frames would fail.
    for (std::size_t i = 0; i < kCharacterPartCount; ++i) EXPECT_EQ(held.turn[i], after.turn[i]) << i;
    c.freeze(engine, *rig.animator, false);
    Advance(engine, 0.5);
    // The request made while frozen isn't lost: it takes effect after the thaw with no second call
    // to Play.
    EXPECT_GT(Lean(Take(rig).turn[kBody]), 60);  // it flies once it runs again
  }
}

// Frames nobody sees leave the parts alone; the first one drawn, or the animator stopping,
// shows exactly what a character drawn all along shows.
TEST(Animator, UndrawnFramesLeaveThePartsAndTheNextDrawnOneCatchesUp) {
  struct Case {
    const char* name;
    std::function<void(Engine&, Animator&)> show;  // what makes the unseen one's parts show
  };
  // Declared before the cases that capture it, and it outlives the engines made in the loop.
  BlindDevice device;
  const Case cases[] = {
      {"a frame is drawn",
       [&device](Engine& e, Animator&) {
         e.System<RenderSystem>().SetDevice(&device);
         e.Tick(kFrame);
         // Taken away again so that the engine goes back to undrawn frames and keeps no pointer to
         // the device.
         e.System<RenderSystem>().SetDevice(nullptr);
       }},
      {"the animator is disabled",
       [](Engine& e, Animator& a) {
         // This tick brings the unseen animator level with the drawn one before it is stopped.
         // Without it the poses would be one frame apart.
         e.Tick(kFrame);
         a.SetEnabled(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnEngine seen;
    // A plain engine has no render device, so its frames advance the clip's time without posing
    // the parts.
    Engine unseen;
    Rig a = MakeCharacter(seen);
    Rig b = MakeCharacter(unseen);
    for (Rig* rig : {&a, &b}) rig->animator->SetBool("Run", true);  // a cross-fade, then a stride
    Advance(seen, 0.1);
    Advance(unseen, 0.1);
    for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
      EXPECT_EQ(b.parts[i]->localRotation(), b.restRotation[i]) << "part " << i << " moved unseen";
    }
    // Both animators now stand at seven ticks: six from the 0.1 s and one more here or inside the
    // case's own step.
    seen.Tick(kFrame);
    c.show(unseen, *b.animator);
    for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
      // Equality is exact, so the late pose must come out the same as if the skipped ones had been
      // written.
      EXPECT_EQ(a.parts[i]->localRotation(), b.parts[i]->localRotation()) << "part " << i;
      EXPECT_EQ(a.parts[i]->localPosition(), b.parts[i]->localPosition()) << "part " << i;
    }
  }
}

TEST(Animator, UnknownNamesWarnAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> call;
  };
  // The text is both the case's name and what the warning must contain. Names are case-sensitive:
  // "run" isn't the parameter "Run".
  const Case cases[] = {
      {"no state 'Jump'", [](Animator& a) { a.Play("Jump", 0, true); }},
      {"no state ''", [](Animator& a) { a.Play("", 0, true); }},
      {"no layer 1", [](Animator& a) { a.Play("Kick", 1, true); }},
      {"no parameter 'run'", [](Animator& a) { a.SetBool("run", true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnEngine engine;
    std::vector<std::string> warnings;
    engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    Rig rig = MakeCharacter(engine);
    rig.animator->Play("Samba", 0, true);
    Advance(engine, 0.5);
    c.call(*rig.animator);
    Advance(engine, 0.5);
    EXPECT_EQ(rig.animator->currentState(), "Samba");
    // A full second has been played, half before and half after the bad call, so a restart would
    // leave only about 0.5 s.
    EXPECT_GT(rig.animator->stateTime(), 0.9f);
    // Stops here if there isn't exactly one warning, since the next lines read the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Character'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.what), std::string::npos) << warnings[0];
  }
}

TEST(Animator, MissingAndDestroyedPartsAreSkipped) {
  DrawnEngine engine;
  // This leaves the left arm and the right leg, hanging straight from the root because the body is
  // missing too.
  Rig rig = MakeCharacter(engine, 0.75f, {kBody, kHead, kArmR, kLegL});
  rig.animator->SetBool("Run", true);
  const std::vector<Sample> running = Watch(engine, rig, 0.8);
  EXPECT_GT(Max(running, [](const Sample& x) { return Swing(x.turn[kLegR]); }), 30);
  EXPECT_GT(Max(running, [](const Sample& x) { return Swing(x.turn[kArmL]); }), 30);
  engine.Destroy(rig.parts[kArmL]->gameObject());
  engine.Tick(kFrame);
  // The part is gone, so the rig must forget it before Watch reads the parts again.
  rig.parts[kArmL] = nullptr;
  EXPECT_GT(Max(Watch(engine, rig, 0.5), [](const Sample& x) { return Swing(x.turn[kLegR]); }), 30);
}

TEST(Animator, CopyPosesItsOwnParts) {
  DrawnEngine engine;
  Rig original = MakeCharacter(engine);
  Advance(engine, 0.2);  // the original has found its parts
  SceneObject& copy = engine.Instantiate(*original.root);
  copy.GetComponent<Animator>()->Play("Fly", 0, true);
  Advance(engine, 0.5);
  // Had the copy kept the original's part pointers, its flight would have posed the original,
  // which must still be standing idle.
  EXPECT_EQ(original.animator->currentState(), "Idle");
  EXPECT_LT(std::fabs(Lean(Take(original).turn[kBody])), 5);
  Transform* copiedBody = copy.transform().Find("Body");
  ASSERT_NE(copiedBody, nullptr);
  // The body's rest pose has no turn, so its local rotation can be measured directly, without
  // Take.
  EXPECT_GT(Lean(copiedBody->localRotation()), 60);
}

TEST(Animator, ShiftsFollowTheCharactersSize) {
  // The boss is a bigger character: it must land on its back just as a small one does.
  for (float height : {0.4f, 0.75f, 2.5f}) {
    SCOPED_TRACE(height);
    DrawnEngine engine;
    Rig rig = MakeCharacter(engine, height);
    rig.animator->Play("Fall", 0, true);
    Advance(engine, 2);
    // The height of the lying body is the same fraction of its standing height for the three
    // sizes: about 0.2 for 0.75 and 0.65 for 2.5. A shift in fixed units could fit only one of
    // them.
    EXPECT_NEAR(rig.parts[kBody]->position().y / height, 0.26f, 0.02f);
  }
}

Transform* FindBelow(const Transform& parent, std::string_view name) {
  // Each child is tested before its own subtree, and the first match wins. The starting object
  // itself isn't tested.
  for (Transform* child : parent.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// The lowest and highest points of every mesh under `root`, in world space.
std::pair<float, float> Heights(const SceneObject& root) {
  // With no mesh below the root the pair stays at (1e9, -1e9), which fails the ground check
  // instead of passing it.
  float low = 1e9f, high = -1e9f;
  for (const MeshFilter* filter : root.GetComponentsInChildren<MeshFilter>()) {
    const Transform& t = filter->gameObject().transform();
    for (const MeshVertex& v : filter->mesh()->vertices) {
      const float y = t.TransformPoint(v.position).y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
  }
  return {low, high};
}

TEST(Animator, CharacterTemplateStandsRunsAndFallsOnTheGround) {
  DrawnEngine engine{EngineSettings{GRIDSWARMER_ASSETS_DIR, "", 0}};
  SceneObject& character = engine.Instantiate(engine.resources().LoadTemplate("Templates/Character"));
  Animator* animator = character.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  std::vector<Transform*> parts;
  for (const char* name : kCharacterPartNames) {
    parts.push_back(FindBelow(character.transform(), name));
    // Stops at the first missing part, so the pointers can be used freely below.
    ASSERT_NE(parts.back(), nullptr) << name;
  }
  // The body's renderer is the skin the game recolours.
  EXPECT_NE(parts[kBody]->gameObject().GetComponent<MeshRenderer>(), nullptr);

  // Measured before the first tick, so this is the template's own rest pose and not one the
  // animator wrote.
  const auto [feet, top] = Heights(character);
  EXPECT_NEAR(feet, 0, 0.01f);
  EXPECT_GT(top, 1);

  animator->SetBool("Run", true);
  Advance(engine, 0.3);
  float widest = 0;
  for (int i = 0; i < 30; ++i) {
    engine.Tick(kFrame);
    // Read from the local rotation as it is, with no rest pose taken off, and swings both forward
    // and back count. Thirty frames watch half a second of the stride.
    widest = std::max(widest, std::fabs(Swing(parts[kLegL]->localRotation())));
  }
  EXPECT_GT(widest, 30);

  // Lying on its back: on the floor, not sunk into it and not hovering above it.
  animator->Play("Fall", 0, true);
  Advance(engine, 2);
  const auto [lowest, highest] = Heights(character);
  // The tolerance works both ways: the lowest vertex may be at most 0.08 under or over the floor.
  EXPECT_NEAR(lowest, 0, 0.08f);
  // The figure was over 1 high when standing, so staying under 0.5 shows that the whole of it lies
  // down, limbs included.
  EXPECT_LT(highest, 0.5f);
}

}  // namespace
