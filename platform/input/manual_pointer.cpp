#include "platform/input/manual_pointer.h"

namespace platform {

void ManualPointerSource::Sample(long /*frame*/, PointerState& state) {
  state.pressed = false;
  state.released = false;
  // Edges accumulate rather than overwrite, so a tap shorter than a frame still reads as
  // pressed and released in that frame instead of vanishing.
  for (const PointerEvent& event : pending_) {
    switch (event.kind) {
      case PointerEvent::Kind::Down:
        // A second finger or a repeated button event must not start a second gesture.
        if (state.held) break;
        state.pressed = true;
        state.held = true;
        state.position = event.position;
        break;
      case PointerEvent::Kind::Move: state.position = event.position; break;
      case PointerEvent::Kind::Up:
        if (!state.held) break;
        state.held = false;
        state.released = true;
        state.position = event.position;
        break;
    }
  }
  pending_.clear();
}

}  // namespace platform
