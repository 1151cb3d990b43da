#pragma once
/// The shared pseudo-random generator: one seed gives one sequence on every machine.

#include <cstdint>

#include "platform/core/math.h"

namespace platform {

/// xoshiro128** with our own mappings to ranges, so results do not depend on the standard
/// library's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  /// Uniform in [a, b], both ends included.
  float Range(float a, float b);
  /// Uniform in [a, b): `b` is never returned; `a` when b <= a.
  int Range(int a, int b);
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Uniform inside the ball of radius 1.
  Vec3 InsideUnitSphere();

 private:
  std::uint32_t s_[4];
};

/// Game-side view of the current engine's generator.
struct Random {
  static void InitState(std::uint64_t seed);
  static float Range(float a, float b);
  static int Range(int a, int b);
  static float value();
  static Vec3 insideUnitSphere();
};

}  // namespace platform
