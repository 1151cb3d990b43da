// Easing curves: exact ends, no jump at the pinned ends, each family wired to its own curve.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

using namespace platform;

namespace {

constexpr int kEaseCount = static_cast<int>(Ease::Flash) + 1;

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(EaseValue(e, 0), 0.0f);
    EXPECT_EQ(EaseValue(e, 1), 1.0f);
    // Outside 0..1 the progress is clamped, never extrapolated.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    // Pinning the ends must not open a visible step next to them (close enough to the ends
    // that even the circular curves, vertical there, have nearly arrived).
    EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 2e-3f);
    EXPECT_NEAR(EaseValue(e, 1 - 1e-6f), 1.0f, 2e-3f);
  }
}

struct Family {
  const char* name;
  Ease in, out, inOut;
  bool inOutIsHalvedIn;  // InOut(t) = In(2t) / 2 on the first half
};

constexpr Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, true},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},  // in-out overshoots further
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

TEST(TweenEase, EachFamilyIsOneCurveSeenFromBothEnds) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    for (const float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      EXPECT_NEAR(EaseValue(f.in, t), 1 - EaseValue(f.out, 1 - t), 1e-5f) << "t = " << t;
      if (f.inOutIsHalvedIn && t < 0.5f) {
        EXPECT_NEAR(EaseValue(f.inOut, t), EaseValue(f.in, 2 * t) / 2, 1e-5f) << "t = " << t;
      }
    }
    EXPECT_NEAR(EaseValue(f.inOut, 0.5f), 0.5f, 1e-5f);
  }
}

TEST(TweenEase, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
      {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
      // Flash: forth, back, forth in three equal straight legs.
      {Ease::Flash, 1.0f / 6, 0.5f},
      {Ease::Flash, 1.0f / 3, 1.0f},
      {Ease::Flash, 0.5f, 0.5f},
      {Ease::Flash, 2.0f / 3, 0.0f},
      {Ease::Flash, 5.0f / 6, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(TweenEase, OvershootingCurvesLeaveTheUnitRangeInBetween) {
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
