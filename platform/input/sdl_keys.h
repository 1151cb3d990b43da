#pragma once
/// The keys from SDL's keyboard events, for windowed runs.

#include "platform/input/keys.h"

union SDL_Event;

namespace platform {

class SdlKeySource : public KeySource {
 public:
  /// Takes one event from the window loop; anything but a first key press is ignored.
  void HandleEvent(const SDL_Event& event);
  void SampleKeys(long frame, KeyState& state) override;

 private:
  KeyState gathered_;
};

}  // namespace platform
