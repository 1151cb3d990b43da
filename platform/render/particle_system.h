#pragma once
/// A particle effect: emits small particles from its object's position, moves them in world
/// space under gravity and lets them die at the end of their lifetime.
///
/// While playing it emits at `emissionRate` per second plus its bursts, over `duration`
/// seconds (then again, when looping). `Stop` ends the emission and lets the live particles
/// finish; `IsAlive` turns false in the frame the last of them dies. The object's scale (its
/// largest axis) scales the whole effect: shape, speed, size and gravity, so a scaled effect
/// is the same effect in miniature. Effects advance in Phase::Animation by the scaled frame
/// time and draw their random numbers from the engine's shared generator.
///
/// An effect whose object is deactivated loses its particles and stops; `playOnAwake` plays
/// it again each time it is activated. Settings out of range are refused with a warning:
/// setters keep the old value, values loaded from a file fall back to the default.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace platform {

/// One live particle, in world space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float size;
  Rgba color;
  float age;
  float lifetime;
};

/// Where particles start and which way they go.
enum class ParticleShape {
  Point,   // all at the object's position, flying off in every direction
  Sphere,  // anywhere inside a ball of `radius`, flying straight out from its centre
};

/// How each particle's start colour is chosen.
enum class ParticleColorMode {
  Constant,                // `startColor`
  RandomBetweenTwoColors,  // its own mix of `startColor` and `startColorMax`
};

class ParticleSystem final : public ComponentOf<ParticleSystem, Component> {
 public:
  /// Largest `maxParticles` accepted.
  static constexpr int kParticleLimit = 100000;
  /// Shortest `duration` accepted: a cycle shorter than a frame could not be seen.
  static constexpr float kMinDuration = 0.01f;

  ParticleSystem() = default;
  /// A copy has the settings, not the particles; it is stopped until played.
  ParticleSystem(const ParticleSystem& other);

  // --- Playing -------------------------------------------------------------------------------
  /// Starts emitting from the beginning of `duration`; does nothing while already emitting.
  void Play();
  /// Stops emitting; the live particles live out their lifetimes.
  void Stop();
  /// Removes every live particle at once.
  void Clear();
  /// Emitting, or particles left alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  /// Played and not yet stopped or past the end of a non-looping `duration`.
  bool isEmitting() const { return emitting_; }
  /// Seconds into the current cycle of `duration`.
  float time() const { return time_; }
  /// The live particles (world space), in no particular order.
  const std::vector<Particle>& particles() const { return particles_; }

  // --- Settings ------------------------------------------------------------------------------
  /// Seconds of one emission cycle, at least kMinDuration; typically 1 to 5.
  float duration() const { return settings_.duration; }
  void SetDuration(float seconds);
  /// Starts a new cycle at the end of each `duration` instead of stopping.
  bool looping() const { return settings_.looping; }
  void SetLooping(bool looping) { settings_.looping = looping; }
  /// Plays whenever its object becomes active.
  bool playOnAwake() const { return settings_.playOnAwake; }
  void SetPlayOnAwake(bool play) { settings_.playOnAwake = play; }
  /// Most particles alive at once (1 to kParticleLimit); more are not emitted.
  int maxParticles() const { return settings_.maxParticles; }
  void SetMaxParticles(int count);
  /// Particles per second while emitting, 0 or more.
  float emissionRate() const { return settings_.emissionRate; }
  void SetEmissionRate(float perSecond);
  /// Adds `count` particles emitted at once, `time` seconds into each cycle.
  void AddBurst(float time, int count);
  /// Removes every burst.
  void ClearBursts() { settings_.bursts.clear(); }
  /// Seconds each particle lives, above 0.
  float startLifetime() const { return settings_.startLifetime; }
  void SetStartLifetime(float seconds);
  /// Units per second each particle starts with.
  float startSpeed() const { return settings_.startSpeed; }
  void SetStartSpeed(float unitsPerSecond);
  /// Size (edge of the drawn cube) of each particle, 0 or more.
  float startSize() const { return settings_.startSize; }
  void SetStartSize(float size);
  /// Multiple of the downward pull of gravity (9.81 units/s²); 0 floats, 1 falls.
  float gravityModifier() const { return settings_.gravityModifier; }
  void SetGravityModifier(float modifier);
  /// Every particle starts with `color`.
  void SetStartColor(const Rgba& color);
  /// Every particle starts with its own random mix of `a` and `b`.
  void SetStartColorRandomBetween(const Rgba& a, const Rgba& b);
  /// Whether particles start with one colour or a mix of two.
  ParticleColorMode startColorMode() const { return settings_.colorMode; }
  /// The constant start colour, or the first of the two.
  const Rgba& startColor() const { return settings_.startColor; }
  /// The second of the two start colours.
  const Rgba& startColorMax() const { return settings_.startColorMax; }
  /// Where particles start and which way they go.
  ParticleShape shape() const { return settings_.shape; }
  void SetShape(ParticleShape shape) { settings_.shape = shape; }
  /// Radius of the sphere shape, 0 or more.
  float radius() const { return settings_.radius; }
  void SetRadius(float radius);

  /// Engine hooks: settings are checked on waking; activation plays, deactivation clears.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class ParticleSimulation;

  // What the editor sets; copied with the component. The defaults are the fallbacks for
  // values out of range in a file.
  struct Settings {
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    float emissionRate = 10;
    std::vector<Vec2> bursts;  // (time, count)
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    float gravityModifier = 0;
    ParticleColorMode colorMode = ParticleColorMode::Constant;
    Rgba startColor;
    Rgba startColorMax;
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 1;
  };
  // Where this step's particles come from, fixed for the step.
  struct Emitter {
    Vec3 centre;
    float scale;
    Vec3 gravity;
    Rng* rng;
  };

  // The float settings with a range, checked from one table.
  enum class Checked { Duration, EmissionRate, StartLifetime, StartSpeed, StartSize, GravityModifier, Radius };
  struct Rule;
  static const Rule& RuleOf(Checked setting);
  void SetChecked(Checked setting, float value);

  void Simulate(float deltaSeconds);
  void EmitDuring(float deltaSeconds, const Emitter& emitter);
  void EmitOver(float from, float to, float ageAtFrom, const Emitter& emitter);
  void Emit(float age, const Emitter& emitter);
  bool full() const { return particles_.size() >= static_cast<std::size_t>(settings_.maxParticles); }

  Settings settings_;

  // State.
  bool emitting_ = false;
  float time_ = 0;
  float emissionDebt_ = 0;  // particles owed by the rate, below one
  std::vector<Particle> particles_;
};

/// The engine system that advances every effect in Phase::Animation.
class ParticleSimulation final : public EngineSystem {
 public:
  explicit ParticleSimulation(Engine& engine);

  /// The effects it advances (enabled, on active objects), in the order they were enabled.
  const std::vector<ParticleSystem*>& systems() const { return systems_; }

 private:
  friend class ParticleSystem;
  void Add(ParticleSystem& system) { systems_.push_back(&system); }
  void Remove(ParticleSystem& system);
  void AdvanceAll();

  Engine& engine_;
  std::vector<ParticleSystem*> systems_;
};

}  // namespace platform
