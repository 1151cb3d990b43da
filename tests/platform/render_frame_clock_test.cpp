// The window loop's clock: frame times that never jump over a pause, and the frame rate cap.

#include <gtest/gtest.h>

#include "platform/render/frame_clock.h"

using platform::FrameClock;

namespace {

TEST(FrameClock, FramesGetTheRealTimeBetweenThemButNeverThePause) {
  FrameClock clock(100.0);
  EXPECT_DOUBLE_EQ(clock.BeginFrame(100.0, 60), 1.0 / 60) << "the first frame has nothing to measure";
  EXPECT_NEAR(clock.BeginFrame(100.020, 60), 0.020, 1e-9);
  EXPECT_NEAR(clock.BeginFrame(100.050, 60), 0.030, 1e-9);
  clock.Pause();
  clock.Pause();  // minimised, then sent to the background: one pause
  EXPECT_TRUE(clock.paused());
  clock.Resume();
  EXPECT_FALSE(clock.paused());
  // Ten minutes away; the first frame back is one nominal frame, then real time again.
  EXPECT_DOUBLE_EQ(clock.BeginFrame(700.0, 30), 1.0 / 30);
  EXPECT_NEAR(clock.BeginFrame(700.016, 30), 0.016, 1e-9);
  clock.Resume();  // a restore event without a pause changes nothing
  EXPECT_NEAR(clock.BeginFrame(700.030, 30), 0.014, 1e-9);
  EXPECT_DOUBLE_EQ(clock.BeginFrame(699.0, 30), 0) << "a clock going backwards never gives negative time";
}

TEST(FrameClock, WaitHoldsTheCap) {
  struct Case {
    int targetFrameRate;
    double now;  // seconds since the frame began
    double wait;
  };
  const Case cases[] = {
      {60, 0.004, 1.0 / 60 - 0.004},  // an early frame waits out its share
      {60, 0.020, 0},                 // a late one starts the next at once
      {30, 0.010, 1.0 / 30 - 0.010},
      {-1, 0.004, 1.0 / 60 - 0.004},  // the game set none: 60
      {0, 0.004, 1.0 / 60 - 0.004},
  };
  for (const Case& c : cases) {
    FrameClock clock(5.0);
    clock.BeginFrame(5.0, c.targetFrameRate);
    EXPECT_NEAR(clock.WaitBeforeNextFrame(5.0 + c.now, c.targetFrameRate), c.wait, 1e-9) << c.targetFrameRate;
  }
}

}  // namespace
