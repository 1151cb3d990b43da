/*
 * Gathers presses of Escape (or Android's back key) and P between frames, then hands them to the
 * next sample.
 */
#include "platform/input/sdl_keys.h"

#include <SDL.h>

namespace platform {

void SdlKeySource::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat) return;
  switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: gathered_.Press(Key::Escape); return;
    case SDLK_p: gathered_.Press(Key::P); return;
    default: return;
  }
}

void SdlKeySource::SampleKeys(long, KeyState& state) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (gathered_.Pressed(static_cast<Key>(i))) state.Press(static_cast<Key>(i));
  }
  // Without this a press would be reported again by every later sample.
  gathered_.Clear();
}

}  // namespace platform
