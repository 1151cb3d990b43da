#pragma once
/// The mixer: a fixed number of voices playing sounds rendered beforehand, summed into the
/// device's buffer. The game thread talks to it only through a lock-free command queue; `Mix`
/// runs on the audio thread, takes no lock and allocates nothing.

#include <array>
#include <cstdint>
#include <span>

#include "platform/audio/command_queue.h"

namespace platform {

/// Which group a voice belongs to, for pausing and muting together.
enum class AudioBus : std::uint8_t { Effects, Music, Interface };
inline constexpr int kAudioBusCount = 3;

/// A rendered sound the mixer plays from; the samples are owned elsewhere and outlive the mixer.
struct SoundView {
  const float* samples = nullptr;
  std::uint32_t length = 0;
};

class Mixer {
 public:
  static constexpr int kVoices = 32;
  /// At most this many voices play one sound at once; another start takes the oldest of them.
  static constexpr int kVoicesPerSound = 4;

  /// The sounds voices may play, by index. Set before the device starts pulling buffers.
  void SetSounds(std::span<const SoundView> sounds) { sounds_ = sounds; }

  // --- Game thread ---------------------------------------------------------------------------
  /// Starts sound `sound` at `gain` (0..1) and playback `rate` (1: as rendered, 2: an octave
  /// up); a looping voice plays until its bus is stopped.
  void Play(int sound, AudioBus bus, float gain = 1, float rate = 1, bool loop = false);
  /// Stops every voice of `bus`.
  void Stop(AudioBus bus);
  /// A paused bus keeps its voices where they are and sounds nothing until resumed.
  void SetPaused(AudioBus bus, bool paused);
  /// A bus's volume, 0..1 (0 mutes it; voices go on playing unheard).
  void SetVolume(AudioBus bus, float volume);

  // --- Audio thread --------------------------------------------------------------------------
  /// Applies the commands sent so far, then writes `frames` frames of `channels` interleaved
  /// channels into `out`. Loud moments are bent under full scale rather than clipped.
  void Mix(float* out, int frames, int channels);
  /// Voices sounding now (as of the last Mix).
  int activeVoices() const;

 private:
  struct Command {
    enum class Kind : std::uint8_t { Play, Stop, Pause, Resume, Volume } kind = Kind::Play;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    int sound = 0;
    float gain = 1;
    float rate = 1;
  };
  struct Voice {
    int sound = -1;  // -1: free
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    float gain = 1;
    float rate = 1;
    double position = 0;     // in samples of the sound
    std::uint32_t born = 0;  // start order, to find the oldest
  };

  void Apply(const Command& c);
  void Start(const Command& c);
  Voice& FreeVoiceFor(int sound);

  CommandQueue<Command, 256> commands_;
  std::span<const SoundView> sounds_;
  std::array<Voice, kVoices> voices_{};
  std::array<bool, kAudioBusCount> paused_{};
  std::array<float, kAudioBusCount> volume_{1, 1, 1};
  std::uint32_t starts_ = 0;
};

}  // namespace platform
