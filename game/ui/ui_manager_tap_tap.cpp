// The power meter of the kick phase and its tap prompts.

#include "game/ui/tap_tap_slider.h"
#include "game/ui/ui_manager.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

constexpr float kPulseScale = 2.0f;
constexpr float kPulseLeg = 0.1f;         // seconds each way
// Also the low end of the next pulse, which starts from whatever scale the prompt has then.
constexpr float kRestingScale = 1.3423f;  // the prompt's size when it next shows

}  // namespace

void UIManager::EnableTapTapSlider(bool enable) {
  if (tapTapSlider) tapTapSlider->gameObject().SetActive(enable);
  EnableTapTapTxt(enable);
}

// Showing starts the pulse and hiding ends it, so calls are meant to come in pairs.
void UIManager::EnableTapTapTxt(bool enable) {
  if (!tapTapTxt) return;
  tapTapTxt->gameObject().SetActive(enable);
  platform::Transform& prompt = tapTapTxt->transform();
  if (enable) {
    platform::Tweens::Scale(prompt, kPulseScale, kPulseLeg).SetLoops(-1, platform::LoopType::Yoyo);
  } else {
    // The pulse can be stopped anywhere in its swing, so the scale is put back by hand; the next
    // show then swings from 1.3423 to 2 again.
    prompt.SetLocalScale(platform::Vec3(kRestingScale));
    platform::Tweens::Kill(prompt);
  }
}

void UIManager::UpdateTapTapProgress(float progress) {
  if (!tapTapSlider) return;
  platform::Slider* meter = tapTapSlider.Get();
  platform::Tweens::To(
      *meter, [meter] { return meter->value(); }, [meter](float v) { meter->SetValue(v); }, progress, 0.3f)
      .SetSnapping(false);
  // The look is given the target, not the tweened value, so the label is ahead of the bar while
  // the bar still moves.
  if (auto* look = meter->gameObject().GetComponent<TapTapSlider>()) look->UpdateColor(progress);
}

void UIManager::SetTapTapTxt(const std::string& msg) {
  if (tapTapTxt) tapTapTxt->SetText(msg);
}

// Writes `swipeToTxt`, a different label from the `tapTapTxt` that SetTapTapTxt writes.
void UIManager::SetTapTxt(const std::string& msg) {
  if (swipeToTxt) swipeToTxt->SetText(msg);
}

void UIManager::EnableTapTxt(bool enable) {
  if (swipeToTxt) swipeToTxt->gameObject().SetActive(enable);
}

}  // namespace game
