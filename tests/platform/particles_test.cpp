// Particle effects: how many particles they emit and when, how those move, when an effect
// stops being alive, start colours, shapes, scale, bad settings and steady-state memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/particle_system.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

// Each test builds an `Engine`, gets one or more effects from `MakeEffect`, which hands them over
// configured and active, starts them with `Play` unless they play on awake, steps time with
// `Advance` or single ticks, and then reads `particles()` and `IsAlive()`. Nothing is shared
// between tests, and table-driven ones make a new engine for each case, so no case sees another's
// particles. Expected counts follow from rate × time plus the bursts reached, less whatever has
// outlived its lifetime. Where warnings matter, a `WarningLog` has to be attached before the call
// that is expected to warn.
constexpr double kFrame = 1.0 / 60.0;
// Frames whose sums are exact in binary, for counts that must come out exact.
constexpr double kExactFrame = 1.0 / 64.0;

using Shaping = std::function<void(ParticleSystem&)>;

// A quiet effect (one non-looping second, no emission, a point that throws particles at one
// unit per second) that each test then shapes; it waits for `Play`.
ParticleSystem& MakeEffect(Engine& engine, const Shaping& setup) {
  SceneObject& obj = engine.CreateObject("Fx");
  // The object stays inactive while the component is added and shaped, so a setup that turns
  // play-on-awake on is already in place when the activation below starts the effect.
  obj.SetActive(false);
  ParticleSystem& ps = obj.AddComponent<ParticleSystem>();
  ps.SetPlayOnAwake(false);
  ps.SetLooping(false);
  ps.SetDuration(1);
  ps.SetEmissionRate(0);
  ps.SetStartLifetime(1);
  ps.SetStartSpeed(1);
  ps.SetShape(ParticleShape::Point);
  // Runs after the quiet defaults so that it can override any of them, and before activation.
  setup(ps);
  obj.SetActive(true);
  return ps;
}

// Steps whole frames only: the quotient is rounded, not truncated, so a division landing just
// under a whole number loses no tick. 0.25 s at 1/60 s gives 15 ticks. A time under half a frame
// gives none.
void Advance(Engine& engine, double seconds, double frame = kFrame) {
  for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) engine.Tick(frame);
}

struct WarningLog {
  std::vector<std::string> lines;
  // The listener captures this object's address, so the log has to stay in place and alive for as
  // long as the engine may still warn; a copy would collect nothing.
  explicit WarningLog(Engine& engine) {
    engine.log().sinks().AddListener([this](LogLevel level, std::string_view text) {
      // Copied into its own string, because a `string_view` does not keep the text alive after the
      // call.
      if (level == LogLevel::Warning) lines.emplace_back(text);
    });
  }
};

// Lifetimes of 10 s keep every emitted particle alive, so the live count equals the emitted count,
// except in the last case, where expiry is the point.
TEST(Particles, EmitAsManyAsRateAndBurstsAsk) {
  struct Case {
    const char* name;
    Shaping setup;
    double seconds;
    double frame;
    std::size_t expected;
  };
  // At 60 per second a 0.125 s frame owes 7.5 particles, so the half must carry over for eight
  // frames to reach 60. The looping burst fires at 0, 0.5 and 1.0 s within 1.2 s, giving 3 × 10.
  // In the last case bursts fall at 0, 0.05 and so on up to 0.30 s; at 0.333 s only those from
  // 0.15, 0.20, 0.25 and 0.30 are younger than 0.2 s, hence 4.
  const Case cases[] = {
      {"rate, short frames", [](ParticleSystem& p) { p.SetEmissionRate(60), p.SetStartLifetime(10), p.SetDuration(10); }, 1,
       kExactFrame, 60},
      {"rate, long frames", [](ParticleSystem& p) { p.SetEmissionRate(60), p.SetStartLifetime(10), p.SetDuration(10); }, 1, 0.125,
       60},
      {"rate stops at the end", [](ParticleSystem& p) { p.SetEmissionRate(100), p.SetStartLifetime(10), p.SetDuration(0.5f); }, 2,
       kExactFrame, 50},
      {"first burst", [](ParticleSystem& p) { p.AddBurst(0, 30), p.AddBurst(0.5f, 20), p.SetStartLifetime(10); }, 0.25, kFrame,
       30},
      {"both bursts", [](ParticleSystem& p) { p.AddBurst(0, 30), p.AddBurst(0.5f, 20), p.SetStartLifetime(10); }, 0.75, kFrame,
       50},
      {"a burst each loop",
       [](ParticleSystem& p) { p.AddBurst(0, 10), p.SetLooping(true), p.SetDuration(0.5f), p.SetStartLifetime(10); }, 1.2, kFrame,
       30},
      {"capped", [](ParticleSystem& p) { p.SetEmissionRate(1000), p.SetMaxParticles(50), p.SetStartLifetime(10); }, 0.5, kFrame,
       50},
      // One long frame over many short loops: only the bursts of the last 0.2 s are still alive.
      {"long frame, short loops",
       [](ParticleSystem& p) { p.AddBurst(0, 1), p.SetLooping(true), p.SetDuration(0.05f), p.SetStartLifetime(0.2f); }, 1.0 / 3,
       1.0 / 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    ParticleSystem& ps = MakeEffect(engine, c.setup);
    ps.Play();
    Advance(engine, c.seconds, c.frame);
    EXPECT_EQ(ps.particles().size(), c.expected);
  }
}

// A 0.25 s frame emits ten particles at this rate. Were they all born at the frame's end they
// would share one age and the gaps would be 0 instead of 0.025 s.
TEST(Particles, RateMakesAnEvenStreamWhateverTheFrameLength) {
  for (double frame : {kExactFrame, 0.125, 0.25}) {
    SCOPED_TRACE(frame);
    Engine engine;
    ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) { p.SetEmissionRate(40), p.SetStartLifetime(10); });
    ps.Play();
    Advance(engine, 1, frame);
    std::vector<float> ages;
    for (const Particle& p : ps.particles()) ages.push_back(p.age);
    // Sorted so that the check does not depend on the order in which the system stores its
    // particles.
    std::sort(ages.begin(), ages.end());
    ASSERT_EQ(ages.size(), 40u);
    // One particle every 1/40 s, as if emitted between frames.
    for (std::size_t i = 1; i < ages.size(); ++i) EXPECT_NEAR(ages[i] - ages[i - 1], 1.0f / 40, 1e-4f) << i;
  }
}

// An effect lives until both its emission and its last particle are over, so the end is the later
// of lifetime and duration. The burst at time 0 makes the last death fall exactly at the lifetime.
TEST(Particles, NotAliveFromTheFrameTheLastParticleDies) {
  struct Case {
    float lifetime;
    float duration;
    double frame;
  };
  // Particles that outlive the emission, and emission that outlasts the particles.
  const Case cases[] = {{0.5f, 0.2f, kFrame}, {0.5f, 0.2f, 0.1}, {0.3f, 1.0f, kFrame}, {0.3f, 1.0f, 1.0 / 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lifetime << " s particles, " << c.duration << " s emission, " << c.frame << " s frames");
    Engine engine;
    ParticleSystem& ps = MakeEffect(engine, [&](ParticleSystem& p) {
      p.AddBurst(0, 5);
      p.SetStartLifetime(c.lifetime);
      p.SetDuration(c.duration);
    });
    ps.Play();
    const double end = std::max(c.lifetime, c.duration);
    double elapsed = 0;
    // The 5 s bound turns an effect that never ends into a failed check below instead of a hang.
    while (ps.IsAlive() && elapsed < 5) {
      engine.Tick(c.frame);
      elapsed += c.frame;
      // Once the effect reports itself dead, no particle may be left in the list.
      EXPECT_TRUE(ps.IsAlive() || ps.particles().empty());
    }
    // The end must show in the first frame that reaches it: with 0.5 s particles and 0.1 s frames,
    // between 0.5 and 0.6 s. The 1e-4 absorbs rounding in the summed frame times.
    EXPECT_GE(elapsed, end - 1e-4);
    EXPECT_LE(elapsed, end + c.frame + 1e-4);
  }
}

TEST(Particles, StopEndsEmissionAndLetsTheLiveOnesFinish) {
  Engine engine;
  ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) {
    p.SetLooping(true);
    p.SetEmissionRate(100);
    p.SetStartLifetime(0.5f);
  });
  ps.Play();
  Advance(engine, 1);
  const std::size_t live = ps.particles().size();
  // 100 per second living 0.5 s settles at about 50; the lower bound leaves room for where the
  // frames fall.
  ASSERT_GT(live, 40u);
  ps.Stop();
  engine.Tick(kFrame);
  // About 1.7 particles expire per frame at this rate. With emission still running they would be
  // replaced and the count would hold level, so a drop shows that it has ended.
  EXPECT_LT(ps.particles().size(), live);
  EXPECT_TRUE(ps.IsAlive());
  // One full lifetime after the stop, even the youngest particle has expired.
  Advance(engine, 0.5);
  EXPECT_TRUE(ps.particles().empty());
  EXPECT_FALSE(ps.IsAlive());
  ps.Play();
  engine.Tick(kFrame);
  EXPECT_FALSE(ps.particles().empty());
}

// The burst at time 0 tells the two cases apart: a restart at 0.25 s would fire it again and leave
// 20 particles, while carrying on leaves 10.
TEST(Particles, PlayDuringPlayCarriesOnAndAfterTheEndStartsOver) {
  Engine engine;
  ParticleSystem& ps =
      MakeEffect(engine, [](ParticleSystem& p) { p.AddBurst(0, 10), p.SetStartLifetime(0.6f), p.SetDuration(0.5f); });
  ps.Play();
  Advance(engine, 0.25);
  ps.Play();
  Advance(engine, 0.1);
  EXPECT_EQ(ps.particles().size(), 10u);
  // Brings the time to 0.85 s, past both the 0.5 s of emission and the 0.6 s lifetime.
  Advance(engine, 0.5);
  ASSERT_FALSE(ps.IsAlive());
  // The pool plays the same effect again once it has finished.
  ps.Play();
  engine.Tick(kFrame);
  EXPECT_EQ(ps.particles().size(), 10u);
}

TEST(Particles, StartColourConstantOrMixedPerParticle) {
  const Rgba orange{255 / 255.0f, 92 / 255.0f, 0, 1}, yellow{253 / 255.0f, 199 / 255.0f, 0, 1};
  Engine engine;
  ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) { p.AddBurst(0, 200), p.SetMaxParticles(400); });
  ps.SetStartColorRandomBetween(orange, yellow);
  ps.Play();
  engine.Tick(kFrame);
  float lowest = 1, highest = 0;
  for (const Particle& p : ps.particles()) {
    // Midpoint plus or minus half the width is a range check. Orange has the larger red, so the
    // subtraction runs from orange to yellow to keep the tolerance positive.
    EXPECT_NEAR(p.color.r, (orange.r + yellow.r) / 2, (orange.r - yellow.r) / 2 + 1e-6f);
    EXPECT_GE(p.color.g, orange.g - 1e-6f);
    EXPECT_LE(p.color.g, yellow.g + 1e-6f);
    EXPECT_EQ(p.color.b, 0);
    EXPECT_EQ(p.color.a, 1);
    lowest = std::min(lowest, p.color.g);
    highest = std::max(highest, p.color.g);
  }
  EXPECT_GT(highest - lowest, 0.8f * (yellow.g - orange.g));  // each its own, across the range

  // A constant colour replaces the mix for the particles emitted after it.
  ps.Clear();
  // Clearing alone is not enough: the effect would still be playing, `Play` would carry on, and
  // the burst at time 0 would not fire again.
  ps.Stop();
  ps.SetStartColor(orange);
  ps.Play();
  engine.Tick(kFrame);
  ASSERT_EQ(ps.particles().size(), 200u);
  for (const Particle& p : ps.particles()) EXPECT_EQ(p.color, orange);
}

// All particles come from the burst at time 0, so each one's age equals the elapsed time and its
// start velocity can be recovered by taking g·t off the current one.
TEST(Particles, ParticlesFlyUnderScaledGravity) {
  for (float gravity : {0.0f, 1.0f, -0.5f}) {
    SCOPED_TRACE(gravity);
    Engine engine;
    ParticleSystem& ps = MakeEffect(engine, [&](ParticleSystem& p) {
      p.AddBurst(0, 20);
      p.SetStartSpeed(2);
      p.SetGravityModifier(gravity);
      p.SetStartLifetime(5);
    });
    // Moved before `Play`, since particles keep the world position they were emitted at.
    ps.transform().SetPosition({3, 1, -2});
    ps.Play();
    const double t = 0.5;
    Advance(engine, t);
    const Vec3 g(0, -9.81f * gravity, 0);
    for (const Particle& p : ps.particles()) {
      const Vec3 start = p.velocity - g * static_cast<float>(t);
      EXPECT_NEAR(glm::length(start), 2, 1e-3f);
      const Vec3 expected = Vec3(3, 1, -2) + start * static_cast<float>(t) + 0.5f * g * static_cast<float>(t * t);
      // The closed formula is exact while the engine moves in frames. Updating velocity before
      // position, for instance, errs by half of g·t·frame, 0.5 × 9.81 × 0.5 / 60 ≈ 0.041, which
      // fits within 0.05.
      EXPECT_LT(glm::distance(p.position, expected), 0.05f);
      EXPECT_NEAR(p.age, t, 1e-4);
    }
  }
}

TEST(Particles, SphereEmitsOutwardFromWithinItsRadius) {
  Engine engine;
  ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) {
    p.AddBurst(0, 300);
    p.SetShape(ParticleShape::Sphere);
    p.SetRadius(2);
    p.SetStartSpeed(3);
  });
  const Vec3 centre(3, 1, -2);
  ps.transform().SetPosition(centre);
  ps.Play();
  engine.Tick(kFrame);
  float farthest = 0;
  for (const Particle& p : ps.particles()) {
    const Vec3 out = p.position - centre;
    farthest = std::max(farthest, glm::length(out));
    // A start inside the radius plus one frame of flight: 2 + 3/60 = 2.05.
    EXPECT_LE(glm::length(out), 2 + 3 * kFrame + 1e-4f);
    // Within about 2.6 degrees of straight outward from the centre.
    EXPECT_GT(glm::dot(glm::normalize(out), glm::normalize(p.velocity)), 0.999f);
    EXPECT_NEAR(glm::length(p.velocity), 3, 1e-4f);
  }
  // Guards against starts bunched at the centre, which would reach only 0.05 after one frame and
  // still pass the checks above.
  EXPECT_GT(farthest, 1.8f);
}

TEST(Particles, AScaledEffectIsTheSameEffectInMiniature) {
  // Both runs use the same seed, so particle i draws the same random values in each and the two
  // lists can be compared index by index.
  auto spray = [](float scale) {
    Engine engine{EngineSettings{"", "", 5}};
    ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) {
      p.AddBurst(0, 50);
      p.SetShape(ParticleShape::Sphere);
      p.SetRadius(2);
      p.SetStartSize(0.5f);
      p.SetStartSpeed(3);
      p.SetGravityModifier(1);
    });
    ps.transform().SetPosition({3, 1, -2});
    ps.transform().SetLocalScale(Vec3(scale));
    ps.Play();
    Advance(engine, 0.5);
    // A copy, because the engine and its particles are gone once the lambda returns.
    std::vector<Particle> out = ps.particles();
    for (Particle& p : out) p.position -= Vec3(3, 1, -2);
    return out;
  };
  const std::vector<Particle> full = spray(1), small = spray(0.4f);
  ASSERT_EQ(full.size(), small.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    EXPECT_LT(glm::distance(small[i].position, 0.4f * full[i].position), 1e-4f);
    // Velocity matches only if gravity shrinks with the effect too: after 0.5 s a large part of it
    // comes from the fall.
    EXPECT_LT(glm::distance(small[i].velocity, 0.4f * full[i].velocity), 1e-4f);
    EXPECT_FLOAT_EQ(small[i].size, 0.4f * full[i].size);
  }
}

TEST(Particles, LiveParticlesStayInTheWorldWhenTheEffectMoves) {
  Engine engine;
  // Zero speed keeps particles exactly where they were emitted, which allows the exact position
  // comparisons below. The default 1 s lifetime keeps both bursts alive at the final 0.62 s.
  ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) { p.AddBurst(0, 5), p.AddBurst(0.5f, 5), p.SetStartSpeed(0); });
  ps.Play();
  engine.Tick(kFrame);
  ps.transform().SetPosition({10, 0, 0});
  // Carries time past 0.5 s, so the second burst is emitted at the new place. If particles
  // followed the effect, all ten would be there.
  Advance(engine, 0.6);
  int atOrigin = 0, atNewPlace = 0;
  for (const Particle& p : ps.particles()) {
    atOrigin += p.position == Vec3(0);
    atNewPlace += p.position == Vec3(10, 0, 0);
  }
  EXPECT_EQ(atOrigin, 5);
  EXPECT_EQ(atNewPlace, 5);
}

TEST(Particles, DeactivationClearsAndPlayOnAwakePlaysOnEachActivation) {
  Engine engine;
  // The setup overrides the helper's play-on-awake setting, so the activation inside `MakeEffect`
  // starts the effect and the test never calls `Play`.
  ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) { p.AddBurst(0, 8), p.SetPlayOnAwake(true); });
  engine.Tick(kFrame);
  EXPECT_EQ(ps.particles().size(), 8u);
  ps.gameObject().SetActive(false);
  // Checked before any tick: deactivation takes effect at once.
  EXPECT_FALSE(ps.IsAlive());
  engine.Tick(kFrame);
  ps.gameObject().SetActive(true);
  engine.Tick(kFrame);
  // Eight, not sixteen: the old particles were dropped and the burst fired afresh.
  EXPECT_EQ(ps.particles().size(), 8u);
}

TEST(Particles, SettingsOutOfRangeAreRefusedWithAWarning) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* setting;
    std::function<void(ParticleSystem&)> set;
  };
  const Case cases[] = {
      {"startLifetime", [](ParticleSystem& p) { p.SetStartLifetime(0); }},
      {"startLifetime", [&](ParticleSystem& p) { p.SetStartLifetime(nan); }},
      {"duration", [](ParticleSystem& p) { p.SetDuration(0.001f); }},
      {"emissionRate", [](ParticleSystem& p) { p.SetEmissionRate(-1); }},
      {"startSize", [](ParticleSystem& p) { p.SetStartSize(-0.5f); }},
      {"startSpeed", [](ParticleSystem& p) { p.SetStartSpeed(std::numeric_limits<float>::infinity()); }},
      {"gravityModifier", [&](ParticleSystem& p) { p.SetGravityModifier(nan); }},
      {"radius", [](ParticleSystem& p) { p.SetRadius(-1); }},
      {"maxParticles", [](ParticleSystem& p) { p.SetMaxParticles(0); }},
      {"maxParticles", [](ParticleSystem& p) { p.SetMaxParticles(ParticleSystem::kParticleLimit + 1); }},
      {"burst", [](ParticleSystem& p) { p.AddBurst(-1, 3); }},
      {"burst", [](ParticleSystem& p) { p.AddBurst(0, -2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Engine engine;
    ParticleSystem& ps =
        MakeEffect(engine, [](ParticleSystem& p) { p.AddBurst(0, 4), p.SetEmissionRate(10), p.SetStartLifetime(2); });
    // Attached after the valid setup, so the single expected line can only come from the setting
    // under test.
    WarningLog log(engine);
    c.set(ps);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.setting), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("'Fx'"), std::string::npos) << log.lines[0];
    // The effect plays as it was set up before.
    ps.Play();
    Advance(engine, 0.5);
    // The untouched setup gives 4 from the burst plus 10 × 0.5 s = 5. A refused value that slipped
    // through would often show here: a duration of 0.001 s, for one, would cut off the stream.
    EXPECT_EQ(ps.particles().size(), 9u);
    for (const Particle& p : ps.particles()) EXPECT_EQ(p.lifetime, 2);
  }
}

// An asset folder of one template, written for the test and removed after it.
struct TempAssets {
  std::filesystem::path root;
  explicit TempAssets(const std::string& json) {
    // The clock reading in the name keeps separate runs from sharing a folder.
    root = std::filesystem::temp_directory_path() /
           ("gridswarmer-particles-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Has to come before the write, as opening a file stream does not create missing folders.
    std::filesystem::create_directories(root / "Templates");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(root / "Templates" / "Fx.json") << json;
  }
  ~TempAssets() { std::filesystem::remove_all(root); }
};

TEST(Particles, LoadsFromAssetsAndRepairsBadValues) {
  // Declared before the engine so that the folder outlasts it. Two values are bad: the negative
  // lifetime and the burst with a fractional count. Red is 1 in both colours, so every mix must
  // have exactly that red.
  TempAssets assets(R"({ "name": "Fx", "components": [ { "type": "ParticleSystem",
      "duration": 0.5, "looping": false, "playOnAwake": true, "maxParticles": 64, "emissionRate": 0,
      "bursts": [[0, 4], [0.1, 2.5], [0.2, 3]], "startLifetime": -1, "startSpeed": 0, "startSize": 0.2,
      "gravityModifier": 0, "startColorMode": "RandomBetweenTwoColors", "startColor": [1, 0, 0],
      "startColorMax": [1, 1, 0], "shape": "Point", "radius": 0 } ] })");
  Engine engine{EngineSettings{assets.root.string(), "", 0}};
  WarningLog log(engine);
  const Template fx = engine.resources().LoadTemplate("Templates/Fx");
  ParticleSystem& ps = *engine.Instantiate(fx).GetComponent<ParticleSystem>();
  // The order matters for the two checks below: the lifetime warning comes first, although the
  // bursts stand earlier in the JSON.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("startLifetime must be above 0, got -1; using 5"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("[0.1, 2.5]"), std::string::npos) << log.lines[1];
  Advance(engine, 0.3);
  // 4 + 3 from the valid bursts at 0 and 0.2 s. The fractional one is dropped whole; rounding it
  // to 2 or 3 would give 9 or 10.
  ASSERT_EQ(ps.particles().size(), 7u);
  for (const Particle& p : ps.particles()) {
    EXPECT_EQ(p.lifetime, 5);
    EXPECT_FLOAT_EQ(p.size, 0.2f);
    EXPECT_EQ(p.color.r, 1);
  }
}

// The live count peaks near 300 × 0.8 + 40 = 280, below the cap of 400, so emission is never cut
// short by it.
TEST(Particles, SteadyPlayAllocatesNothing) {
  Engine engine;
  std::vector<ParticleSystem*> effects;
  for (int i = 0; i < 4; ++i) {
    effects.push_back(&MakeEffect(engine, [](ParticleSystem& p) {
      p.SetLooping(true);
      p.SetEmissionRate(300);
      p.AddBurst(0.2f, 40);
      p.SetStartLifetime(0.8f);
      p.SetMaxParticles(400);
      p.SetShape(ParticleShape::Sphere);
      p.SetGravityModifier(1);
    }));
    effects.back()->SetStartColorRandomBetween({1, 0, 0, 1}, {1, 1, 0, 1});
    effects.back()->Play();
  }
  // Two full loops let any storage grow to its peak before counting starts; the counted stretch
  // then repeats the same two loops.
  Advance(engine, 2);
  testsupport::AllocationCounter counter;
  Advance(engine, 2);
  EXPECT_EQ(counter.count(), 0u);
  // Shows that the effects were really emitting, since idle ones would allocate nothing either.
  EXPECT_GT(effects[0]->particles().size(), 200u);
}

TEST(Particles, OneSeedOneSpray) {
  auto spray = [](std::uint64_t seed) {
    Engine engine{EngineSettings{"", "", seed}};
    ParticleSystem& ps = MakeEffect(engine, [](ParticleSystem& p) { p.SetEmissionRate(50), p.SetShape(ParticleShape::Sphere); });
    ps.Play();
    Advance(engine, 0.5);
    std::vector<Vec3> positions;
    for (const Particle& p : ps.particles()) positions.push_back(p.position);
    return positions;
  };
  // Compared without tolerance: a seed must reproduce each position exactly, in the same order.
  EXPECT_EQ(spray(7), spray(7));
  EXPECT_NE(spray(7), spray(8));
}

}  // namespace
