/*
 * Measures time between frame starts and the wait that holds the cap: at 60, a frame begun at
 * 10.000 and finished at 10.010 waits about 0.0067 seconds.
 */
#include "platform/render/frame_clock.h"

#include <algorithm>

namespace platform {

double FrameClock::Period(int targetFrameRate) { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : kDefaultCap); }

double FrameClock::BeginFrame(double now, int targetFrameRate) {
  const double elapsed = std::max(0.0, now - last_);
  last_ = now;
  if (resumed_) {
    resumed_ = false;
    return Period(targetFrameRate);
  }
  return elapsed;
}

double FrameClock::WaitBeforeNextFrame(double now, int targetFrameRate) const {
  return std::max(0.0, last_ + Period(targetFrameRate) - now);
}

}  // namespace platform
