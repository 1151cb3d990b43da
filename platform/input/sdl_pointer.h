#pragma once
/// The pointer from SDL's mouse and touch events, for windowed runs.

#include <cstdint>
#include <optional>

#include "platform/input/manual_pointer.h"
#include "platform/input/pointer.h"

// Kept opaque so code that samples the pointer never pulls in SDL.
union SDL_Event;

namespace platform {

/// The mouse's left button or the first finger on the screen, gathered between frames.
class SdlPointerSource : public PointerSource {
 public:
  /// Takes one event from the window loop; anything that is not the pointer is ignored.
  void HandleEvent(const SDL_Event& event);
  /// The window's size in pixels, which scales touches and flips y; set before events arrive and on resize.
  void SetWindowSize(int width, int height);
  /// Applies the events gathered since the last sample.
  void Sample(long frame, PointerState& state) override;

 private:
  struct FingerId {
    std::int64_t touch = 0;
    std::int64_t finger = 0;
    bool operator==(const FingerId&) const = default;
  };

  /// SDL's top-left window coordinates in pixels, as bottom-left pixels.
  Vec2 FromTopLeft(float x, float y) const;

  ManualPointerSource queue_;
  int width_ = 0;
  int height_ = 0;
  std::optional<FingerId> finger_;
};

}  // namespace platform
