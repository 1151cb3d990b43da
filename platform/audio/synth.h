#pragma once
/// A small deterministic synthesiser: every sound of the game is a few tones (an oscillator or
/// noise under an envelope, its pitch swept from one frequency to another), added together.
/// The same tones and sample rate give the same samples on every run and every machine.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

/// The shape of one tone's oscillator.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One layer of a sound. Times in seconds from the start of the sound.
struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;        ///< when it begins
  float length = 0.1f;    ///< how long it sounds, release included
  float from = 440;       ///< pitch at the start, Hz (for noise: how often it picks a new value)
  float to = 440;         ///< pitch at the end, Hz; the sweep is exponential, as the ear hears it
  float gain = 0.5f;      ///< peak level, 0..1
  float attack = 0.004f;  ///< rise to the peak
  float decay = 0;        ///< after the attack the level falls by e every 1/decay seconds; 0: it holds
  float release = 0.03f;  ///< fall to silence at the end
  float duty = 0.5f;      ///< share of a square wave's period spent high
};

/// Mono samples, -1..1 unless the tones add up beyond that.
using Samples = std::vector<float>;

/// Renders `tones` at `sampleRate`; the noise is drawn from `seed`, so one sound never changes.
/// The length is the end of the latest tone.
Samples Synthesize(std::span<const Tone> tones, int sampleRate, std::uint32_t seed = 1);

/// Adds `tones` to `out` (grown to fit), so a longer piece is built from parts.
void SynthesizeInto(Samples& out, std::span<const Tone> tones, int sampleRate, std::uint32_t seed = 1);

/// The frequency of a note given in semitones from A4 (440 Hz): 3 is C5, -9 is C4.
float NoteHz(float semitonesFromA4);

}  // namespace platform
