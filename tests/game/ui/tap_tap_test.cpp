// The kick-power meter: colour and percentage, the lagging bar, and the pulsing prompt.

#include "game/ui/tap_tap_slider.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/ui/hud_scene.h"

using namespace platform;
using hud_test::HudScene;

namespace {

// The two ends differ in every channel, alpha included, so a channel that is skipped or swapped
// shows up in the comparison.
constexpr Rgba kStart{1, 0, 0, 0.5f};
constexpr Rgba kEnd{0, 1, 0.5f, 1};

// A meter (inactive, as stored) with its fill and label, and the tap prompt.
struct Meter : HudScene {
  Slider* bar = nullptr;
  game::TapTapSlider* look = nullptr;
  Text* prompt = nullptr;

  Meter() {
    SceneObject& meter = Element("Meter");
    bar = &meter.AddComponent<Slider>();
    look = &meter.AddComponent<game::TapTapSlider>();
    look->startColor = kStart;
    look->endColor = kEnd;
    SceneObject& fill = Element("Fill", &meter.transform());
    look->fillImg = &fill.AddComponent<Image>();
    // The slider sizes the same object that the look colours, so both act on one picture.
    bar->SetFillRect(fill.GetComponent<RectTransform>());
    look->powerTxt = &Element("Power", &meter.transform()).AddComponent<Text>();
    meter.SetActive(false);
    SceneObject& tap = Element("TapTap");
    prompt = &tap.AddComponent<Text>();
    // A scale other than 1, so the pulse test can tell the prompt's own scale from a default.
    tap.transform().SetLocalScale(Vec3(1.2f));
    tap.SetActive(false);
    ui->tapTapSlider = bar;
    ui->tapTapTxt = prompt;
    Frame();
  }
  float PromptScale() const { return prompt->transform().localScale().x; }
};

void ExpectColor(const Rgba& got, const Rgba& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5);
  EXPECT_NEAR(got.g, want.g, 1e-5);
  EXPECT_NEAR(got.b, want.b, 1e-5);
  EXPECT_NEAR(got.a, want.a, 1e-5);
}

TEST(PowerLook, PercentageWithTwoDigitsAndFillBetweenTheColours) {
  const struct {
    float power;
    const char* text;
    Rgba fill;
  } cases[] = {
      {0, "00%", kStart},
      {1, "100%", kEnd},
      {0.46f, "46%", {0.54f, 0.46f, 0.23f, 0.73f}},
      {0.07f, "07%", {0.93f, 0.07f, 0.035f, 0.535f}},
      {0.5f, "50%", {0.5f, 0.5f, 0.25f, 0.75f}},
      {0.004f, "00%", {0.996f, 0.004f, 0.002f, 0.502f}},
      // Past the ends the colour stops at its end; the percentage does not.
      {1.25f, "125%", kEnd},
  };
  // For 0.46 the red falls to 1 - 0.46 = 0.54, green is 0.46, blue is half of that, 0.23, and
  // alpha is 0.5 + 0.5 * 0.46 = 0.73.
  Meter s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.power);
    s.look->UpdateColor(c.power);
    EXPECT_EQ(s.look->powerTxt->text(), c.text);
    ExpectColor(s.look->fillImg->color(), c.fill);
  }
}

TEST(PowerMeter, TheLabelAnswersAtOnceWhileTheBarFollowsOverAThirdOfASecond) {
  Meter s;
  s.ui->EnableTapTapSlider(true);
  EXPECT_TRUE(s.bar->gameObject().activeSelf());
  s.ui->UpdateTapTapProgress(0.8f);
  EXPECT_EQ(s.look->powerTxt->text(), "80%");
  // Only the label changes inside the call; the bar needs frames to move.
  EXPECT_FLOAT_EQ(s.bar->value(), 0);
  s.Frames(9);
  EXPECT_GT(s.bar->value(), 0);
  EXPECT_LT(s.bar->value(), 0.8f);
  // Frame 21 is 0.35 s in, just past the end of the bar's move.
  s.Frames(12);
  EXPECT_FLOAT_EQ(s.bar->value(), 0.8f);
}

TEST(PowerMeter, UpdatedEveryFrameTheBarLagsThePowerAndSettlesOnTheLast) {
  Meter s;
  s.ui->EnableTapTapSlider(true);
  for (int i = 1; i <= 30; ++i) {
    // Each update comes before the bar has caught up with the last one, so it must redirect the
    // movement. The power reaches 1 after half a second.
    s.ui->UpdateTapTapProgress(i / 30.0f);
    s.Frame();
  }
  EXPECT_LT(s.bar->value(), 1);
  s.Run(0.4f);
  EXPECT_FLOAT_EQ(s.bar->value(), 1);
}

TEST(TapPrompt, PulsesBetweenItsScaleAndTwo) {
  Meter s;
  s.ui->EnableTapTapSlider(true);
  EXPECT_TRUE(s.prompt->gameObject().activeSelf());
  // Both start outside the pulse's range, so the first sample replaces them.
  float low = 10, high = 0;
  for (int i = 0; i < 60; ++i) {
    s.Frame();
    low = std::min(low, s.PromptScale());
    high = std::max(high, s.PromptScale());
  }
  // The scale is sampled once per frame and can miss the exact turning points, hence the
  // tolerance.
  EXPECT_NEAR(low, 1.2f, 0.02f);
  EXPECT_NEAR(high, 2.0f, 0.02f);
}

TEST(TapPrompt, HidingLeavesItAtTheRestingScaleWhereverThePulseWas) {
  // Zero hides the prompt before a single frame has run; the others catch the pulse at different
  // points.
  for (const int frames : {0, 1, 3, 6, 9, 13}) {
    SCOPED_TRACE(frames);
    Meter s;
    s.ui->EnableTapTapSlider(true);
    s.Frames(frames);
    s.ui->EnableTapTapSlider(false);
    EXPECT_FALSE(s.bar->gameObject().activeSelf());
    EXPECT_FALSE(s.prompt->gameObject().activeSelf());
    s.Run(0.5f);
    // Hiding sets this fixed scale, not the 1.2 the prompt had before it was shown.
    EXPECT_FLOAT_EQ(s.PromptScale(), 1.3423f);
  }
}

TEST(TapPrompt, OneHideStopsTwoPulses) {
  Meter s;
  s.ui->EnableTapTapTxt(true);
  s.Frames(3);
  // Enabled again with no hide between, while the first pulse is still running.
  s.ui->EnableTapTapTxt(true);
  s.Frames(4);
  s.ui->EnableTapTapTxt(false);
  s.prompt->gameObject().SetActive(true);  // shown by hand: nothing pulses it any more
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(s.PromptScale(), 1.3423f);
}

}  // namespace
