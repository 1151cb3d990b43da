/*
 * Drives the panels, the HUD labels and the tutorial elements on request from the game. Init
 * collects the panel list that switching and lookup walk, so it has to run before them. Which
 * panel is showing is not stored: the active state of the panels' objects is the record. The HUD
 * methods check their element first, so a scene without it loses just that element.
 */
#include "game/ui/ui_manager.h"

#include <cmath>
#include <cstdio>

#include "game/audio/game_audio.h"
#include "platform/core/trace.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Vec3;

// The panel list `screens` is not visited here; Init rebuilds it from the hierarchy.
void UIManager::VisitFields(platform::FieldVisitor& v) {
  v.Field("slider", slider);
  v.Field("levelTxt", levelTxt);
  v.Field("coinsTxt", coinsTxt);
  v.Field("cashTarget", cashTarget);
  v.Field("complimentTxt", complimentTxt);
  v.Field("ruleTxt", ruleTxt);
  v.Field("handIcon", handIcon);
  v.Field("handStart", handStart);
  v.Field("handEnd", handEnd);
  v.Field("swipeToTxt", swipeToTxt);
  v.Field("tapTapTxt", tapTapTxt);
  v.Field("tutorialTxt", tutorialTxt);
  v.Field("levelCompleteTxt", levelCompleteTxt);
  v.Field("plusOnePool", plusOnePool);
  v.Field("jewelPool", jewelPool);
  v.Field("tapTapSlider", tapTapSlider);
}

void UIManager::Init() {
  std::vector<BaseScreen*> found;
  gameObject().GetComponentsInChildren<BaseScreen>(found);
  // Replaces the old list instead of adding to it, so a repeated call leaves no stale entries.
  screens.assign(found.begin(), found.end());
  for (BaseScreen* panel : found) {
    panel->Init();
    panel->Hide(true);
  }
  if (plusOnePool) plusOnePool->InitPool();
  if (jewelPool) jewelPool->InitPool();
}

// Hiding comes before showing, so the old and the new panel are not both active. The trace event
// and the audio call follow even when no panel matches `screen`.
void UIManager::SwitchScreen(Screen screen) {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    if (panel && panel->gameObject().activeSelf()) panel->Hide(true);
  }
  if (BaseScreen* shown = FindByScreen(screen)) shown->Show();
  // The enum value is the index into kScreenNames, so the two must keep the same order.
  if (platform::Trace::Enabled()) platform::Trace::Event("screen", {{"screen", kScreenNames[static_cast<int>(screen)]}});
  GameAudio::Of().ScreenShown(screen);
}

BaseScreen* UIManager::FindByScreen(Screen screen) const {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    // Should two panels report the same screen, the first in list order wins.
    if (panel && panel->Screen() == screen) return panel.Get();
  }
  return nullptr;
}

BaseScreen* UIManager::VisibleScreen() const {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    if (panel && panel->gameObject().activeSelf()) return panel.Get();
  }
  return nullptr;
}

void UIManager::SetLevel(int level) {
  if (levelTxt) levelTxt->SetText("LEVEL " + std::to_string(level));
}

void UIManager::RefreshCoins(float coins) {
  if (!coinsTxt) return;
  char text[32];
  // Rounds halves away from zero before formatting: 2.5 coins show as "0003". Four is a minimum
  // width, so 12345 is printed in full.
  std::snprintf(text, sizeof text, "%04.0f", std::round(coins));
  coinsTxt->SetText(text);
}

namespace {

/// A 0.3 s value tween of `bar` to `value`, beside any tween already running on it.
void TweenBar(platform::Slider& bar, float value) {
  // The callbacks run after this function has returned, so they hold their own copy of the
  // pointer.
  platform::Slider* target = &bar;
  platform::Tweens::To(
      bar, [target] { return target->value(); }, [target](float v) { target->SetValue(v); }, value, 0.3f)
      .SetSnapping(false);
}

// A template, so that one null check serves sliders, texts and images alike. It switches the
// element's whole object, not just the one component.
template <class C>
void SetActive(const platform::Ref<C>& element, bool enable) {
  if (element) element->gameObject().SetActive(enable);
}

template <class C>
Vec3 PositionOf(const platform::Ref<C>& element) {
  return element ? element->transform().position() : Vec3(0);
}

}  // namespace

void UIManager::UpdateProgress(float value) {
  if (slider) TweenBar(*slider, value);
}

void UIManager::EnableProgress(bool enable) { SetActive(slider, enable); }

void UIManager::SetCompliment(const std::string& compliment) {
  if (!complimentTxt) return;
  complimentTxt->SetText(compliment);
  platform::Text& label = *complimentTxt;
  // The fades have zero length and work as switches: alpha jumps to 1 at 0 s and to 0 at 1.5 s.
  // The label's object stays active throughout.
  platform::Tweens::CreateSequence()
      .Append(platform::Tweens::Fade(label, 1, 0))
      .AppendInterval(1.5f)
      .Append(platform::Tweens::Fade(label, 0, 0));
}

void UIManager::EnableRule(bool enable) { SetActive(ruleTxt, enable); }

void UIManager::SetTutorialTxt(const std::string& msg) {
  if (tutorialTxt) tutorialTxt->SetText(msg);
}

void UIManager::EnableTutorialTxt(bool enable) { SetActive(tutorialTxt, enable); }

void UIManager::SetLevelCompleteTxt(const std::string& msg) {
  if (levelCompleteTxt) levelCompleteTxt->SetText(msg);
}

void UIManager::EnableHandCursor(bool enable) { SetActive(handIcon, enable); }

Vec3 UIManager::HandIconPosition() const { return PositionOf(handIcon); }

// The two hand anchors are transforms themselves, so their position is read directly instead of
// through PositionOf.
Vec3 UIManager::HandStartPosition() const { return handStart ? handStart->position() : Vec3(0); }

Vec3 UIManager::HandEndPosition() const { return handEnd ? handEnd->position() : Vec3(0); }

Vec3 UIManager::LevelBarPosition() const { return PositionOf(levelTxt); }

Vec3 UIManager::JewelWorldPoint() const {
  const platform::Camera* camera = platform::Camera::main();
  if (!cashTarget || !camera) return Vec3(0);
  return camera->ScreenToWorldPoint(cashTarget->transform().position());
}

}  // namespace game
