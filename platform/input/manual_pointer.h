#pragma once
/// A pointer driven by calls, for tests and the built-in bot; the other sources queue into one.

#include <vector>

#include "platform/input/pointer.h"

namespace platform {

/// Queues pointer events and turns them into frame edges at the next `Sample`, in order.
class ManualPointerSource : public PointerSource {
 public:
  /// Queues a press at `position`; ignored at sampling time if the pointer is already held.
  void Down(Vec2 position) { Push({PointerEvent::Kind::Down, position}); }
  /// Queues a move to `position`, held or not.
  void Move(Vec2 position) { Push({PointerEvent::Kind::Move, position}); }
  /// Queues a release at `position`; ignored at sampling time if the pointer is not held.
  void Up(Vec2 position) { Push({PointerEvent::Kind::Up, position}); }
  /// Queues any event.
  void Push(const PointerEvent& event) { pending_.push_back(event); }
  /// Clears last frame's edges, then applies every queued event in order; `frame` is not used.
  void Sample(long frame, PointerState& state) override;

 private:
  std::vector<PointerEvent> pending_;
};

}  // namespace platform
