#include "platform/input/sdl_pointer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <SDL.h>

namespace platform {

static_assert(std::is_same_v<SDL_TouchID, std::int64_t> && std::is_same_v<SDL_FingerID, std::int64_t>,
              "finger ids are stored as int64");

void SdlPointerSource::SetWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
}

Vec2 SdlPointerSource::FromTopLeft(float x, float y) const {
  // A captured mouse dragged off the window, or a touch driver's odd value, must not carry the
  // pointer (and the world points mapped from it) off into nonsense.
  const auto inside = [](float v, int size) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, static_cast<float>(std::max(size, 0)));
  };
  return Vec2(inside(x, width_), static_cast<float>(std::max(height_, 0)) - inside(y, height_));
}

void SdlPointerSource::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    // SDL also reports every touch as a mouse with SDL_TOUCH_MOUSEID; counting both would
    // move the pointer twice per touch and release it on the wrong event.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = event.button;
      if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
      const Vec2 at = FromTopLeft(static_cast<float>(button.x), static_cast<float>(button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        queue_.Down(at);
      } else {
        queue_.Up(at);
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& motion = event.motion;
      if (motion.which == SDL_TOUCH_MOUSEID) return;
      queue_.Move(FromTopLeft(static_cast<float>(motion.x), static_cast<float>(motion.y)));
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& touch = event.tfinger;
      // The mirror image of the case above: touches SDL makes up from the mouse.
      if (touch.touchId == SDL_MOUSE_TOUCHID) return;
      const FingerId id{touch.touchId, touch.fingerId};
      const Vec2 at = FromTopLeft(touch.x * static_cast<float>(width_), touch.y * static_cast<float>(height_));
      if (event.type == SDL_FINGERDOWN) {
        // The same finger going down again means its lift was lost (the app went to the
        // background, say); end that touch rather than leave the pointer stuck down.
        if (finger_ == id) {
          queue_.Up(at);
        } else if (finger_) {
          return;
        }
        finger_ = id;
        queue_.Down(at);
      } else if (finger_ == id) {
        if (event.type == SDL_FINGERUP) {
          finger_.reset();
          queue_.Up(at);
        } else {
          queue_.Move(at);
        }
      }
      return;
    }
    default: return;
  }
}

void SdlPointerSource::Sample(long frame, PointerState& state) { queue_.Sample(frame, state); }

}  // namespace platform
