#pragma once
/// Allocations counted frame by frame and summed by the part of the level each frame began in.

#include <array>
#include <cstdint>

#include "app/play_phase.h"
#include "platform/core/allocation_count.h"

namespace app {

class PhaseAllocations {
 public:
  /// Before a frame.
  void BeginFrame() {
    phase_ = CurrentPlayPhase();
    start_ = platform::AllocationCount();
  }
  /// After it: the frame's allocations go to the phase it began in, except for the frame that
  /// ends the level. That one saves the game and opens the end screen, so it counts with the end
  /// screens, as the reload frame counts with the next level's start-up.
  void EndFrame() {
    if (CurrentPlayPhase() == PlayPhase::Ended) phase_ = PlayPhase::Ended;
    last_ = platform::AllocationCount() - start_;
    allocations_[Index(phase_)] += last_;
    ++frames_[Index(phase_)];
  }

  std::uint64_t allocations(PlayPhase phase) const { return allocations_[Index(phase)]; }
  long frames(PlayPhase phase) const { return frames_[Index(phase)]; }
  /// The allocations of the frame last ended.
  std::uint64_t lastFrame() const { return last_; }

 private:
  static std::size_t Index(PlayPhase phase) { return static_cast<std::size_t>(phase); }

  PlayPhase phase_ = PlayPhase::Menu;
  std::uint64_t start_ = 0;
  std::uint64_t last_ = 0;
  std::array<std::uint64_t, kPlayPhaseCount> allocations_{};
  std::array<long, kPlayPhaseCount> frames_{};
};

}  // namespace app
