#include <SDL.h>

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace platform {

namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  /// Opens the device, paused so that no buffer is pulled before there is a mixer.
  bool Open(std::string* why) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Pull;
    want.userdata = this;
    // The format is fixed (SDL converts if it must); the rate may be the card's own, since
    // the sounds are rendered at whatever rate the device runs.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id_ == 0 && why) *why = std::string("cannot open the audio device: ") + SDL_GetError();
    return id_ != 0;
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int sampleRate() const override { return spec_.freq; }
  bool plays() const override { return true; }
  void Start(Mixer& mixer) override {
    SDL_LockAudioDevice(id_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
  }

  static void Pull(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int channels = device->spec_.channels;
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    if (!device->mixer_) {
      SDL_memset(stream, 0, static_cast<size_t>(bytes));
      return;
    }
    device->mixer_->Mix(reinterpret_cast<float*>(stream), frames, channels);
  }

 private:
  SDL_AudioDeviceID id_ = 0;
  SDL_AudioSpec spec_{};
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>();
  if (!device->Open(why)) return nullptr;
  return device;
}

}  // namespace platform
