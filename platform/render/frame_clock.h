#pragma once
/// The window loop's clock: the real time each frame gets, and how long to wait to hold the
/// frame rate cap. Times are seconds on any steady clock.

namespace platform {

/// While paused (the app in the background, the window minimised) no frames run; the first
/// frame after resuming gets one nominal frame, so the game never jumps over the time away.
class FrameClock {
 public:
  /// Frame rate held when the game sets none.
  static constexpr int kDefaultCap = 60;

  /// A clock started at `now`; its first frame gets one nominal frame.
  explicit FrameClock(double now) : last_(now), resumed_(true) {}

  /// The real time to give this frame's Tick, starting it at `now`; `targetFrameRate` as below.
  double BeginFrame(double now, int targetFrameRate);
  /// Seconds to wait after `now` before the next frame may start, to hold `targetFrameRate`
  /// (the engine's setting; 0 or less: kDefaultCap).
  double WaitBeforeNextFrame(double now, int targetFrameRate) const;

  /// The app went away (minimised, in the background); again and again is one pause.
  void Pause() { paused_ = true; }
  /// The app came back; a resume without a pause changes nothing.
  void Resume() {
    if (paused_) resumed_ = true;
    paused_ = false;
  }
  /// No frames are to run.
  bool paused() const { return paused_; }

 private:
  static double Period(int targetFrameRate);

  double last_;  // when the last frame started
  bool paused_ = false;
  bool resumed_;  // the next frame is the first since starting or resuming
};

}  // namespace platform
