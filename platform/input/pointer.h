#pragma once
/// The game's single pointer and the sources that feed it once per frame.

#include "platform/core/math.h"

namespace platform {

/// The one pointer of a phone game: a finger, or the mouse's left button on desktop.
struct PointerState {
  bool pressed = false;   // went down this frame
  bool held = false;      // down now
  bool released = false;  // went up this frame
  Vec2 position{0, 0};    // pixels, origin bottom-left, y up
};

/// One thing the pointer did between two frames, at a position in pixels (origin bottom-left).
struct PointerEvent {
  /// Touch or button down, motion, touch or button up.
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  Vec2 position{0, 0};
};

/// Feeds the pointer once per frame, at the start of the frame.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  /// Updates `state` for frame `frame` (0 for the first frame): clears the edges of the last frame, applies what happened since.
  virtual void Sample(long frame, PointerState& state) = 0;
};

}  // namespace platform
