/*
 * Expands a 64-bit seed into four 32-bit words of state, which NextU32 steps once per draw. The
 * floats, integers and points are made from those draws, so a call that draws shifts what later
 * callers get; Random shares the current engine's generator.
 */
#include "platform/core/random.h"

#include "platform/core/engine.h"

namespace platform {

namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
  std::uint64_t state = seed;
  // Two different states cannot both mix to zero, so no seed gives the all-zero state, from which
  // NextU32 would return 0 forever.
  const std::uint64_t a = SplitMix(state), b = SplitMix(state);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Rng::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below, as s_[2] needs the old value.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Rng::Value() {
  // 24 bits over 2^24 - 1 steps reach 1.0 exactly, so both ends are possible.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float a, float b) {
  const float v = a + (b - a) * Value();
  return v;
}

int Rng::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  std::uint32_t x;
  // For a span of 10 the limit is 4294967290: the six values from there up are redrawn, as they
  // would favour remainders 0 to 5.
  do {
    x = NextU32();
  } while (x >= limit);
  return static_cast<int>(static_cast<std::int64_t>(a) + x % span);
}

Vec3 Rng::InsideUnitSphere() {
  for (;;) {
    // About half the cube lies inside the ball, so the number of draws varies, three to a try.
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void Random::InitState(std::uint64_t seed) { Engine::Current().random().Seed(seed); }
float Random::Range(float a, float b) { return Engine::Current().random().Range(a, b); }
int Random::Range(int a, int b) { return Engine::Current().random().Range(a, b); }
float Random::value() { return Engine::Current().random().Value(); }
Vec3 Random::insideUnitSphere() { return Engine::Current().random().InsideUnitSphere(); }

}  // namespace platform
