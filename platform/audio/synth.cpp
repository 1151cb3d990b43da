/*
 * Renders tones by adding each one onto the samples already in the buffer, so overlapping tones
 * mix. SynthesizeInto makes one noise generator per call and hands it from tone to tone. AddTone
 * draws from it at least once for each tone it renders, whatever the wave, so adding, removing or
 * reordering tones changes the noise of those that follow.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// xorshift32: tiny, and the same sequence everywhere.
struct Noise {
  // Must not be zero: shifting and xoring zero gives zero again, and the sequence would stick.
  // SynthesizeInto turns seed 0 into 1 for this reason.
  std::uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float Oscillator(Wave wave, double phase, float duty) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(2 * std::numbers::pi * p));
    case Wave::Square: return p < duty ? 1.0f : -1.0f;
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Saw: return static_cast<float>(2 * p - 1);
    case Wave::Noise: return 0;  // drawn by the caller
  }
  return 0;
}

void AddTone(Samples& out, const Tone& tone, int sampleRate, Noise& noise) {
  if (tone.length <= 0 || tone.gain == 0) return;
  const auto first = static_cast<std::size_t>(std::max(0.0f, tone.start) * static_cast<float>(sampleRate));
  const auto count = static_cast<std::size_t>(tone.length * static_cast<float>(sampleRate));
  // Only ever grows, with silence, so a short tone leaves the tail of a longer one alone.
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  const double rate = static_cast<double>(sampleRate);
  const double ratio = tone.from > 0 && tone.to > 0 ? static_cast<double>(tone.to) / tone.from : 1.0;
  // The sweep and the decay are both exponential, so each sample is the last one times a
  // constant: no pow or exp per sample, and rendering every sound at start-up stays quick.
  const double sweepStep = count > 1 ? std::pow(ratio, 1.0 / static_cast<double>(count - 1)) : 1.0;
  const double decayStep = std::exp(-static_cast<double>(tone.decay) / rate);
  const auto attackEnd = static_cast<std::size_t>(tone.attack * static_cast<float>(sampleRate));
  const auto releaseLength = static_cast<std::size_t>(tone.release * static_cast<float>(sampleRate));
  // A release longer than the tone starts at sample 0 and part-way down: with count 480 and
  // releaseLength 1440 the level begins at a third, not at the peak.
  const std::size_t releaseStart = count > releaseLength ? count - releaseLength : 0;
  double hz = tone.from;
  double decay = 1;
  double phase = 0;
  float held = noise.Next();
  for (std::size_t i = 0; i < count; ++i) {
    const double before = phase;
    phase += hz / rate;
    hz *= sweepStep;
    float value;
    if (tone.wave == Wave::Noise) {
      // A new random value each time the phase passes a whole number: pitched noise.
      if (std::floor(phase) != std::floor(before)) held = noise.Next();
      value = held;
    } else {
      value = Oscillator(tone.wave, phase, tone.duty);
    }
    double level = decay;
    if (i < attackEnd) {
      level *= static_cast<double>(i) / static_cast<double>(attackEnd);
    } else {
      // Stepped only once the attack is over and after level was taken, so the sample at attackEnd
      // still has the full peak.
      decay *= decayStep;
    }
    if (i >= releaseStart && releaseLength > 0) level *= static_cast<double>(count - i) / static_cast<double>(releaseLength);
    out[first + i] += value * tone.gain * static_cast<float>(level);
  }
}

}  // namespace

void SynthesizeInto(Samples& out, std::span<const Tone> tones, int sampleRate, std::uint32_t seed) {
  if (sampleRate <= 0) return;
  Noise noise{seed ? seed : 1u};
  for (const Tone& tone : tones) AddTone(out, tone, sampleRate, noise);
}

Samples Synthesize(std::span<const Tone> tones, int sampleRate, std::uint32_t seed) {
  Samples out;
  SynthesizeInto(out, tones, sampleRate, seed);
  return out;
}

float NoteHz(float semitonesFromA4) { return 440.0f * std::exp2(semitonesFromA4 / 12.0f); }

}  // namespace platform
