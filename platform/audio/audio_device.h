#pragma once
/// Where the mixer's buffers go: the sound card through SDL, or nowhere (headless runs and
/// tests), in which case nothing is rendered or mixed and the audio system only reports what
/// it would play.

#include <memory>
#include <string>

namespace platform {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Frames per second the sounds are rendered at.
  virtual int sampleRate() const = 0;
  /// Whether buffers are pulled at all; the null device pulls none.
  virtual bool plays() const = 0;
  /// Starts pulling buffers from `mixer`, which outlives the device.
  virtual void Start(Mixer& mixer) = 0;
};

/// Plays nothing; every run without a window uses it, so headless runs stay deterministic.
class NullAudioDevice final : public AudioDevice {
 public:
  int sampleRate() const override { return 48000; }
  bool plays() const override { return false; }
  void Start(Mixer&) override {}
};

/// The default output through SDL's audio device (48 kHz stereo float, about 10 ms buffers).
/// Null with `why` when there is no sound card or driver; the game then runs silent.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* why);

}  // namespace platform
