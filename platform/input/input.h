#pragma once
/// Game-side view of the current engine's pointer, as sampled at the start of this frame.

#include "platform/core/math.h"

namespace platform {

struct Input {
  /// The pointer went down this frame.
  static bool GetPointerDown();
  /// The pointer is down.
  static bool GetPointer();
  /// The pointer went up this frame.
  static bool GetPointerUp();
  /// Where the pointer is, in pixels from the bottom left.
  static Vec2 pointerPosition();
};

}  // namespace platform
