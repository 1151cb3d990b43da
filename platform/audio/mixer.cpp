/*
 * Mixes a fixed set of voices into the output buffer. The calls that play, stop, pause or set
 * volume only queue commands; Mix applies them before it renders, so voice and bus state changes
 * on the mixing side alone. Each voice steps through its sound at a fractional position, and the
 * sum passes through a limiter before it is copied to the channels.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kChunk = 512;
// Below this the sum passes unchanged; above it is bent smoothly towards full scale, so a
// burst of captures in one frame gets louder without cracking.
constexpr float kKnee = 0.75f;

// An input of 1.0 gives 0.875 and 1.5 gives 0.9375; the curve leaves the knee with slope 1, so
// there is no audible corner, and approaches 1 from below.
float Limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float over = (a - kKnee) / (1 - kKnee);
  const float bent = kKnee + (1 - kKnee) * over / (1 + over);
  return x < 0 ? -bent : bent;
}

int BusIndex(AudioBus bus) { return static_cast<int>(bus); }

}  // namespace

void Mixer::Play(int sound, AudioBus bus, float gain, float rate, bool loop) {
  commands_.Push(Command{Command::Kind::Play, bus, loop, sound, gain, rate});
}
void Mixer::Stop(AudioBus bus) { commands_.Push(Command{Command::Kind::Stop, bus}); }
void Mixer::SetPaused(AudioBus bus, bool paused) {
  commands_.Push(Command{paused ? Command::Kind::Pause : Command::Kind::Resume, bus});
}
void Mixer::SetVolume(AudioBus bus, float volume) {
  // The volume travels in the command's gain field, where Apply picks it up.
  commands_.Push(Command{Command::Kind::Volume, bus, false, 0, std::clamp(volume, 0.0f, 1.0f)});
}

void Mixer::Apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Play: Start(c); return;
    case Command::Kind::Stop:
      for (Voice& v : voices_) {
        // A negative sound number marks a voice as free.
        if (v.bus == c.bus) v.sound = -1;
      }
      return;
    case Command::Kind::Pause: paused_[BusIndex(c.bus)] = true; return;
    case Command::Kind::Resume: paused_[BusIndex(c.bus)] = false; return;
    case Command::Kind::Volume: volume_[BusIndex(c.bus)] = c.gain; return;
  }
}

Mixer::Voice& Mixer::FreeVoiceFor(int sound) {
  // Same sound playing too often: restart its oldest voice. Otherwise a free voice, or the
  // oldest effect when every voice sounds (a loop is never cut for an effect).
  Voice* oldestSame = nullptr;
  Voice* oldest = nullptr;
  int same = 0;
  for (Voice& v : voices_) {
    if (v.sound == sound) {
      ++same;
      if (!oldestSame || v.born < oldestSame->born) oldestSame = &v;
    }
  }
  if (same >= kVoicesPerSound) return *oldestSame;
  for (Voice& v : voices_) {
    if (v.sound < 0) return v;
    if (!v.loop && (!oldest || v.born < oldest->born)) oldest = &v;
  }
  // Reached with no candidate only when every voice is a loop; then the first one gives way.
  return oldest ? *oldest : voices_[0];
}

void Mixer::Start(const Command& c) {
  // Mix trusts a voice's sound number and needs at least one frame, so bad numbers and empty
  // sounds are turned away here.
  if (c.sound < 0 || static_cast<std::size_t>(c.sound) >= sounds_.size() || sounds_[c.sound].length == 0) return;
  Voice& v = FreeVoiceFor(c.sound);
  // The running start number serves as the age: the lower it is, the older the voice.
  v = Voice{c.sound, c.bus, c.loop, c.gain, std::clamp(c.rate, 0.125f, 8.0f), 0.0, ++starts_};
}

// Voices on a paused or muted bus count as well, as they still hold their sound.
int Mixer::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound >= 0; }));
}

void Mixer::Mix(float* out, int frames, int channels) {
  Command c;
  while (commands_.Pop(c)) Apply(c);
  std::array<float, kChunk> mono;
  // Works in pieces that fit the fixed buffer: 1200 frames are mixed as 512, 512 and 176.
  for (int done = 0; done < frames; done += kChunk) {
    const int n = std::min(kChunk, frames - done);
    std::fill_n(mono.begin(), n, 0.0f);
    for (Voice& v : voices_) {
      // A paused voice is skipped with its position untouched, so it resumes where it stopped.
      if (v.sound < 0 || paused_[BusIndex(v.bus)]) continue;
      const SoundView& s = sounds_[v.sound];
      const float gain = v.gain * volume_[BusIndex(v.bus)];
      // Interpolation reads a sample and its successor, so the position must stay below the last
      // index: with 100 samples, 98.5 reads 98 and 99.
      const double end = static_cast<double>(s.length - 1);
      double pos = v.position;
      for (int i = 0; i < n; ++i) {
        if (pos >= end) {
          if (!v.loop) {
            v.sound = -1;
            break;
          }
          // Subtracting keeps the overshoot, so the loop stays in time: with an end of 99,
          // position 99.5 goes on at 0.5.
          pos -= end;
        }
        const auto at = static_cast<std::uint32_t>(pos);
        const auto frac = static_cast<float>(pos - at);
        // Position 2.25 takes three quarters of sample 2 and one quarter of sample 3.
        mono[i] += gain * (s.samples[at] + frac * (s.samples[at + 1] - s.samples[at]));
        pos += v.rate;
      }
      v.position = pos;
    }
    float* dst = out + static_cast<std::ptrdiff_t>(done) * channels;
    for (int i = 0; i < n; ++i) {
      const float value = Limit(mono[i]);
      for (int ch = 0; ch < channels; ++ch) *dst++ = value;
    }
  }
}

}  // namespace platform
