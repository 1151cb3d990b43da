/*
 * Finds the first SDL haptic device that can rumble and wraps it as a HapticDevice. The subsystem
 * reference taken by OpenSdlHapticDevice passes to the returned object, whose destructor gives it
 * back; when no device qualifies, the function gives it back itself.
 */
#include <SDL.h>

#include "platform/haptics/haptics.h"

namespace platform {

namespace {

class SdlHapticDevice final : public HapticDevice {
 public:
  explicit SdlHapticDevice(SDL_Haptic* haptic) : haptic_(haptic) {}
  ~SdlHapticDevice() override {
    // The device has to be closed while the haptic subsystem is still running.
    SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  SdlHapticDevice(const SdlHapticDevice&) = delete;
  SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

  void Rumble(float strength, int milliseconds) override {
    SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(milliseconds));
  }

 private:
  SDL_Haptic* haptic_;
};

}  // namespace

std::unique_ptr<HapticDevice> OpenSdlHapticDevice(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    if (why) *why = std::string("cannot start SDL haptics: ") + SDL_GetError();
    return nullptr;
  }
  // Phones list their vibrator first; a desktop usually lists nothing.
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    // SDL plays a rumble only after SDL_HapticRumbleInit has succeeded.
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      return std::make_unique<SdlHapticDevice>(haptic);
    }
    SDL_HapticClose(haptic);
  }
  if (why) *why = "no haptic device with rumble";
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  return nullptr;
}

}  // namespace platform
