// How an effect moves its particles and emits new ones over one step.

#include <algorithm>
#include <cmath>

#include "platform/render/particle_system.h"

namespace platform {

namespace {

constexpr float kGravity = 9.81f;

Vec3 RandomDirection(Rng& rng) {
  for (;;) {
    const Vec3 v = rng.InsideUnitSphere();
    const float lengthSquared = glm::dot(v, v);
    if (lengthSquared > 1e-8f) return v / std::sqrt(lengthSquared);
  }
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float LargestAxis(const Vec3& scale) { return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}); }

}  // namespace

void ParticleSystem::Simulate(float deltaSeconds) {
  if (!(deltaSeconds > 0) || !IsAlive()) return;
  const Transform& t = transform();
  const float scale = LargestAxis(t.lossyScale());
  const Emitter emitter{t.position(), scale, Vec3(0, -kGravity * settings_.gravityModifier * scale, 0),
                        &gameObject().engine().random()};
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += deltaSeconds;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += emitter.gravity * deltaSeconds;
    p.position += p.velocity * deltaSeconds;
    ++i;
  }
  if (emitting_) EmitDuring(deltaSeconds, emitter);
}

void ParticleSystem::EmitDuring(float deltaSeconds, const Emitter& emitter) {
  const Settings& s = settings_;
  // No cycle is shorter than kMinDuration, so even a long step spans only a few.
  float remaining = deltaSeconds;
  while (remaining > 0) {
    if (time_ >= s.duration) {
      if (!s.looping) break;
      time_ = 0;
    }
    const float end = std::min(time_ + remaining, s.duration);
    if (!(end > time_)) break;  // what is left is below float resolution at this time
    EmitOver(time_, end, remaining, emitter);
    remaining -= end - time_;
    time_ = end;
  }
  // A non-looping effect stops emitting in the step that reaches its end, so IsAlive can turn
  // false in the same frame as the last particle dies.
  if (!s.looping && time_ >= s.duration) emitting_ = false;
}

void ParticleSystem::EmitOver(float from, float to, float ageAtFrom, const Emitter& emitter) {
  const Settings& s = settings_;
  for (const Vec2& burst : s.bursts) {
    if (burst.x < from || burst.x >= to) continue;
    const float age = ageAtFrom - (burst.x - from);
    for (int k = 0; k < static_cast<int>(burst.y) && !full(); ++k) Emit(age, emitter);
  }
  if (s.emissionRate <= 0) return;
  const float owed = emissionDebt_ + s.emissionRate * (to - from);
  const int count = static_cast<int>(std::min(owed, static_cast<float>(kParticleLimit)));
  for (int k = 0; k < count && !full(); ++k) {
    // The k-th particle is due when what is owed reaches k + 1: spacing them through the step
    // keeps a steady stream even when frames are long.
    const float due = (static_cast<float>(k + 1) - emissionDebt_) / s.emissionRate;
    Emit(ageAtFrom - due, emitter);
  }
  emissionDebt_ = owed - std::floor(owed);
}

void ParticleSystem::Emit(float age, const Emitter& emitter) {
  const Settings& s = settings_;
  age = std::max(age, 0.0f);
  if (age >= s.startLifetime) return;
  Rng& rng = *emitter.rng;
  Vec3 position = emitter.centre;
  Vec3 direction;
  if (s.shape == ParticleShape::Sphere) {
    const Vec3 inside = rng.InsideUnitSphere();
    position += inside * (s.radius * emitter.scale);
    const float lengthSquared = glm::dot(inside, inside);
    direction = lengthSquared > 1e-8f ? inside / std::sqrt(lengthSquared) : RandomDirection(rng);
  } else {
    direction = RandomDirection(rng);
  }
  const Rgba color =
      s.colorMode == ParticleColorMode::RandomBetweenTwoColors ? Mix(s.startColor, s.startColorMax, rng.Value()) : s.startColor;
  const Vec3 velocity = direction * (s.startSpeed * emitter.scale);
  // Born part-way through the step: it has already flown for `age` seconds.
  particles_.push_back({position + velocity * age + 0.5f * emitter.gravity * age * age, velocity + emitter.gravity * age,
                        s.startSize * emitter.scale, color, age, s.startLifetime});
}

}  // namespace platform
