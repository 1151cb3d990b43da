#pragma once
/// Where the time of the last frame went, by the kind of work: measured only while someone
/// watches (the developer overlay), so that it costs one test a mark otherwise.

#include <array>
#include <chrono>

namespace platform {

/// The kinds of work a frame is split into. Scripts are the game's own hooks, tasks and tweens.
enum class FrameWork { Scripts, Physics, Navigation, Animation, Render };
inline constexpr int kFrameWorkKinds = 5;

class FrameProfile {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  /// The frame starts: the last frame's figures are cleared.
  void Begin() {
    if (!enabled_) return;
    seconds_.fill(0);
    last_ = Clock::now();
  }
  /// The time since the last mark (or the start) went to `work`.
  void Mark(FrameWork work) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    seconds_[static_cast<std::size_t>(work)] += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  /// Seconds of the last frame spent on `work`.
  double seconds(FrameWork work) const { return seconds_[static_cast<std::size_t>(work)]; }

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_ = false;
  Clock::time_point last_{};
  std::array<double, kFrameWorkKinds> seconds_{};
};

}  // namespace platform
