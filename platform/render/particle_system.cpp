/*
 * Handles a particle effect's settings, its play state and its place in the per-frame update.
 * VisitFields stores file values unchecked; Awake then repairs them and reserves the particle
 * buffer, so it has to run before OnEnable starts the emission. ParticleSimulation keeps plain
 * pointers to the enabled effects and advances them in the animation phase, so each OnEnable needs
 * its matching OnDisable before the effect is destroyed. Setters and Awake share one rule table
 * but differ on a bad value: a setter keeps the current one, Awake falls back to the default.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/render/render_checks.h"

namespace platform {

namespace {

constexpr const char* kType = "ParticleSystem";
// Must equal the number of Checked enumerators and of rows in RuleOf's table, since Awake casts 0
// to kCheckedCount - 1 to Checked.
constexpr int kCheckedCount = 7;

// Both name lists follow the order of their enums' enumerators.
constexpr std::array<const char*, 2> kShapeNames{"Point", "Sphere"};
constexpr std::array<const char*, 2> kColorModeNames{"Constant", "RandomBetweenTwoColors"};

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// `x` is the time and `y` the count. NaN fails the comparisons and an infinite count fails the
// limit; (0.5, 20) passes, (0.5, 2.5) does not.
bool ValidBurst(const Vec2& burst) {
  return std::isfinite(burst.x) && burst.x >= 0 && burst.y >= 0 &&
         burst.y <= static_cast<float>(ParticleSystem::kParticleLimit) && burst.y == std::floor(burst.y);
}

const std::string kBurstRule =
    "a burst needs a time of 0 or more and a whole count of 0 to " + std::to_string(ParticleSystem::kParticleLimit);
const std::string kMaxParticlesRule = "maxParticles must be 1 to " + std::to_string(ParticleSystem::kParticleLimit);

}  // namespace

// One row of the table: the asset field name, the Settings member it guards, the test a value must
// pass and the wording for the warning.
struct ParticleSystem::Rule {
  const char* name;
  float Settings::*field;
  bool (*valid)(float);
  const char* text;
};

// Rows are found by the enumerator's value, so they must stay in the order of Checked; a swapped
// row would check and write the wrong setting.
const ParticleSystem::Rule& ParticleSystem::RuleOf(Checked setting) {
  static const std::array<Rule, kCheckedCount> rules{{
      {"duration", &Settings::duration, [](float v) { return std::isfinite(v) && v >= kMinDuration; }, "at least 0.01"},
      {"emissionRate", &Settings::emissionRate, [](float v) { return std::isfinite(v) && v >= 0; }, "at least 0"},
      {"startLifetime", &Settings::startLifetime, [](float v) { return std::isfinite(v) && v > 0; }, "above 0"},
      {"startSpeed", &Settings::startSpeed, [](float v) { return std::isfinite(v); }, "a finite number"},
      {"startSize", &Settings::startSize, [](float v) { return std::isfinite(v) && v >= 0; }, "at least 0"},
      {"gravityModifier", &Settings::gravityModifier, [](float v) { return std::isfinite(v); }, "a finite number"},
      {"radius", &Settings::radius, [](float v) { return std::isfinite(v) && v >= 0; }, "at least 0"},
  }};
  return rules[static_cast<std::size_t>(setting)];
}

// --- The system ----------------------------------------------------------------------------------

ParticleSimulation::ParticleSimulation(Engine& engine) : engine_(engine) {
  systems_.reserve(64);
  // The hook captures `this`, so this system has to stay at its address for as long as the engine
  // can run the phase.
  engine.AddPhaseHook(Phase::Animation, [this] { AdvanceAll(); });
}

// Erasing keeps the remaining effects in the order they were enabled, which is also the order they
// draw from the shared random generator.
void ParticleSimulation::Remove(ParticleSystem& system) { std::erase(systems_, &system); }

void ParticleSimulation::AdvanceAll() {
  const float dt = engine_.time().deltaTime;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Simulate(dt);
}

// --- Playing -------------------------------------------------------------------------------------

// Copies are made while a scene loads: each holds its particle buffer from then on, so one
// woken during play allocates nothing.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ComponentOf<ParticleSystem, Component>(other), settings_(other.settings_) {
  // The copied settings may not have been through Awake yet. Clamping keeps a negative count from
  // turning into a huge size: -1 reserves 1, 200000 reserves 100000.
  particles_.reserve(static_cast<std::size_t>(std::clamp(settings_.maxParticles, 1, kParticleLimit)));
}

void ParticleSystem::Play() {
  // A second call during emission must not rewind the cycle, or its bursts would fire again.
  if (emitting_) return;
  emitting_ = true;
  time_ = 0;
  // Drops the fraction of a particle still owed from the last run; particles already alive are
  // kept.
  emissionDebt_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Checks the loaded settings one by one, so a single bad value does not cost the others. A file
// with duration 0 and startSpeed 3 ends up with 5 and 3.
void ParticleSystem::Awake() {
  const Settings defaults;
  for (int i = 0; i < kCheckedCount; ++i) {
    const Rule& rule = RuleOf(static_cast<Checked>(i));
    float& value = settings_.*rule.field;
    render_checks::Repair(*this, kType, rule.name, value, defaults.*rule.field, rule.valid(value), rule.text);
  }
  if (settings_.maxParticles < 1 || settings_.maxParticles > kParticleLimit) {
    render_checks::Warn(*this, kType,
                        kMaxParticlesRule + ", got " + std::to_string(settings_.maxParticles) + "; using " +
                            std::to_string(defaults.maxParticles));
    settings_.maxParticles = defaults.maxParticles;
  }
  // Bursts have no default to fall back on, so a bad one is removed and the rest keep their order.
  std::erase_if(settings_.bursts, [this](const Vec2& burst) {
    if (ValidBurst(burst)) return false;
    render_checks::Warn(*this, kType, kBurstRule + ", got [" + Number(burst.x) + ", " + Number(burst.y) + "]; dropped");
    return true;
  });
  // Emitting never allocates: the buffer holds the most particles there can be.
  particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
}

void ParticleSystem::OnEnable() {
  gameObject().engine().System<ParticleSimulation>().Add(*this);
  if (settings_.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  gameObject().engine().System<ParticleSimulation>().Remove(*this);
  // Hidden particles would otherwise reappear, frozen where they were, on the next activation.
  Stop();
  // Stop leaves live particles in place, so they are removed separately; after both calls IsAlive
  // is false.
  Clear();
}

// Nothing is checked here. The strings are the asset's field names, and those of the checked
// settings also appear in RuleOf's table.
void ParticleSystem::VisitFields(FieldVisitor& v) {
  Settings& s = settings_;
  v.Field("duration", s.duration);
  v.Field("looping", s.looping);
  v.Field("playOnAwake", s.playOnAwake);
  v.Field("maxParticles", s.maxParticles);
  v.Field("emissionRate", s.emissionRate);
  v.Field("bursts", s.bursts);
  v.Field("startLifetime", s.startLifetime);
  v.Field("startSpeed", s.startSpeed);
  v.Field("startSize", s.startSize);
  v.Field("gravityModifier", s.gravityModifier);
  v.Field("startColorMode", s.colorMode, kColorModeNames);
  v.Field("startColor", s.startColor);
  v.Field("startColorMax", s.startColorMax);
  v.Field("shape", s.shape, kShapeNames);
  v.Field("radius", s.radius);
}

// --- Settings ------------------------------------------------------------------------------------

void ParticleSystem::SetChecked(Checked setting, float value) {
  const Rule& rule = RuleOf(setting);
  float& current = settings_.*rule.field;
  // `current` is a reference into `settings_`, so the assignment changes the setting itself, and a
  // refused value leaves it untouched.
  if (render_checks::Accept(*this, kType, rule.name, value, current, rule.valid(value), rule.text)) current = value;
}

void ParticleSystem::SetDuration(float seconds) { SetChecked(Checked::Duration, seconds); }
void ParticleSystem::SetEmissionRate(float perSecond) { SetChecked(Checked::EmissionRate, perSecond); }
void ParticleSystem::SetStartLifetime(float seconds) { SetChecked(Checked::StartLifetime, seconds); }
void ParticleSystem::SetStartSpeed(float unitsPerSecond) { SetChecked(Checked::StartSpeed, unitsPerSecond); }
void ParticleSystem::SetStartSize(float size) { SetChecked(Checked::StartSize, size); }
void ParticleSystem::SetGravityModifier(float modifier) { SetChecked(Checked::GravityModifier, modifier); }
void ParticleSystem::SetRadius(float radius) { SetChecked(Checked::Radius, radius); }

void ParticleSystem::SetMaxParticles(int count) {
  if (count < 1 || count > kParticleLimit) {
    render_checks::Warn(
        *this, kType,
        kMaxParticlesRule + ", got " + std::to_string(count) + "; it stays " + std::to_string(settings_.maxParticles));
    return;
  }
  settings_.maxParticles = count;
  // Lowering the limit cuts particles off the end at once. The list has no particular order, so
  // which ones vanish is arbitrary: with 500 alive, a limit of 200 removes 300.
  if (particles_.size() > static_cast<std::size_t>(count)) particles_.resize(static_cast<std::size_t>(count));
  // Grows the buffer now so that later emission does not have to; lowering the limit does not
  // shrink it.
  particles_.reserve(static_cast<std::size_t>(count));
}

void ParticleSystem::AddBurst(float time, int count) {
  // Counts up to the limit are exact as floats. The time is not compared with `duration`: EmitOver
  // takes spans that exclude their end, so a burst at 5 in a 5-second cycle does not fire.
  const Vec2 burst(time, static_cast<float>(count));
  if (!ValidBurst(burst)) {
    render_checks::Warn(*this, kType, kBurstRule + ", got (" + Number(time) + ", " + std::to_string(count) + "); not added");
    return;
  }
  settings_.bursts.push_back(burst);
}

void ParticleSystem::SetStartColor(const Rgba& color) {
  // `startColorMax` keeps its old value, which Emit ignores in this mode.
  settings_.colorMode = ParticleColorMode::Constant;
  settings_.startColor = color;
}

void ParticleSystem::SetStartColorRandomBetween(const Rgba& a, const Rgba& b) {
  settings_.colorMode = ParticleColorMode::RandomBetweenTwoColors;
  settings_.startColor = a;
  settings_.startColorMax = b;
}

}  // namespace platform
