/*
 * Computes the top bar's rectangles from the canvas size and the hidden strip at the top, puts the
 * HUD's elements there, and reports where elements ended up on screen. LayOutTopBar is plain
 * arithmetic; LayOutTopBarAround feeds it from the canvas that holds an element, and
 * HudLayout::Apply writes the result to its references. A bar already laid out is left alone until
 * the screen state changes.
 */
#include "game/ui/hud_layout.h"

#include <algorithm>

#include "game/ui/ui_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace game {

using platform::Rect;
using platform::Vec2;
using platform::Vec3;

namespace {

// Canvas units (1080×1920 reference).
constexpr float kMargin = 24;  // from the screen's sides
constexpr float kRowGap = 20;  // between the safe area and the row of label and pill
constexpr float kRowHeight = 100;
constexpr float kGap = 16;  // between neighbours in the row
constexpr float kCoinsWidth = 300;
constexpr float kCoinsShare = 0.34f;  // at most this much of a narrow row goes to the pill
constexpr float kLevelWidth = 420;
constexpr float kProgressGap = 18;
constexpr float kProgressHeight = 34;
constexpr float kProgressWidth = 620;
constexpr float kBottomPad = 22;

}  // namespace

// Works downwards from the safe area. On a 1080 by 1920 canvas with no notch the row sits at y
// 1800 (1920 - 20 - 100), the progress bar at 1748 and the strip's lower edge at 1726.
TopBarRects LayOutTopBar(Vec2 canvasSize, float safeTop) {
  const float w = std::max(canvasSize.x, 0.0f);
  const float top = canvasSize.y - std::max(safeTop, 0.0f);
  const float rowY = top - kRowGap - kRowHeight;
  TopBarRects r;
  r.pauseSlot = {kMargin, rowY, kRowHeight, kRowHeight};
  const float coinsWidth = std::min(kCoinsWidth, kCoinsShare * std::max(w - 2 * kMargin, 0.0f));
  r.coins = {w - kMargin - coinsWidth, rowY, coinsWidth, kRowHeight};

  // Centred on the screen when there is room, else pushed aside, never past its neighbours.
  const float minX = r.pauseSlot.x + r.pauseSlot.width + kGap;
  // At least minX, so that a canvas with no room between the neighbours gives a label of width 0,
  // not a negative one.
  const float maxX = std::max(minX, r.coins.x - kGap);
  float left = std::max(minX, w * 0.5f - kLevelWidth * 0.5f);
  const float right = std::min(maxX, left + kLevelWidth);
  // Shifts the label left when the pill cut its right end: at width 1080 it would span 330 to 750,
  // the limit is 740, so it becomes 320 to 740 and keeps its 420 units. At minX it stops and gets
  // narrower instead.
  left = std::max(minX, std::min(left, right - kLevelWidth));
  r.level = {left, rowY, right - left, kRowHeight};

  const float progressWidth = std::min(kProgressWidth, std::max(w - 2 * kMargin, 0.0f));
  const float progressY = rowY - kProgressGap - kProgressHeight;
  r.progress = {(w - progressWidth) * 0.5f, progressY, progressWidth, kProgressHeight};
  const float barY = progressY - kBottomPad;
  r.bar = {0, barY, w, canvasSize.y - barY};
  return r;
}

std::optional<TopBarRects> LayOutTopBarAround(const platform::Transform& element) {
  const platform::Canvas* canvas = nullptr;
  for (const platform::Transform* t = &element; t && !canvas; t = t->parent()) canvas = platform::Canvas::RootOn(t->gameObject());
  if (!canvas) return std::nullopt;
  // The safe area is in screen pixels; dividing by the scale factor gives canvas units, so 90
  // pixels at scale 1.5 become 60.
  const float safeTop = static_cast<float>(element.gameObject().engine().screen().safeAreaTop) / canvas->scaleFactor();
  return LayOutTopBar(canvas->rect().size(), safeTop);
}

void PlaceOnCanvas(platform::RectTransform& element, const Rect& at) {
  // With both anchors on one corner the size delta is the full size, and with the pivot in the
  // middle the anchored position is the rectangle's centre.
  element.SetAnchorMin({0, 0});
  element.SetAnchorMax({0, 0});
  element.SetPivot({0.5f, 0.5f});
  element.SetSizeDelta(at.size());
  element.SetAnchoredPosition(at.center());
}

namespace {

void Place(const platform::Ref<platform::RectTransform>& element, const Rect& at) {
  if (platform::RectTransform* rt = element.Get()) PlaceOnCanvas(*rt, at);
}

}  // namespace

void HudLayout::Apply() {
  const std::optional<TopBarRects> r = LayOutTopBarAround(transform());
  // laidOutFor_ keeps its old value on this path, so LateUpdate tries again until the element is
  // on a canvas.
  if (!r) return;
  laidOutFor_ = gameObject().engine().screen();
  Place(topBar, r->bar);
  Place(pauseSlot, r->pauseSlot);
  Place(level, r->level);
  Place(coins, r->coins);
  Place(progress, r->progress);
}

void HudLayout::LateUpdate() {
  if (gameObject().engine().screen() != laidOutFor_) Apply();
}

void HudLayout::VisitFields(platform::FieldVisitor& v) {
  v.Field("topBar", topBar);
  v.Field("pauseSlot", pauseSlot);
  v.Field("level", level);
  v.Field("coins", coins);
  v.Field("progress", progress);
}

namespace {

Rect ScreenRect(const platform::RectTransform& rt) {
  Vec3 corners[4];
  rt.GetWorldCorners(corners);
  Vec2 lo(corners[0]), hi(corners[0]);
  for (const Vec3& c : corners) {
    lo = glm::min(lo, Vec2(c));
    hi = glm::max(hi, Vec2(c));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

template <class C>
const platform::RectTransform* RectOf(const platform::Ref<C>& element) {
  return element ? element->gameObject().template GetComponent<platform::RectTransform>() : nullptr;
}

}  // namespace

std::vector<std::pair<std::string, Rect>> HudScreenRects(UIManager& ui) {
  ui.gameObject().engine().System<platform::UiSystem>().Layout();
  const HudLayout* bar = ui.gameObject().GetComponent<HudLayout>();
  const std::pair<const char*, const platform::RectTransform*> elements[] = {
      {"topBar", bar ? bar->topBar.Get() : nullptr},
      {"pauseSlot", bar ? bar->pauseSlot.Get() : nullptr},
      {"level", RectOf(ui.levelTxt)},
      {"coins", bar ? bar->coins.Get() : nullptr},
      {"progress", RectOf(ui.slider)},
      {"cashTarget", ui.cashTarget.Get()},
      {"compliment", RectOf(ui.complimentTxt)},
      {"rule", RectOf(ui.ruleTxt)},
      {"tutorial", RectOf(ui.tutorialTxt)},
      {"hand", RectOf(ui.handIcon)},
      {"tapTapMeter", RectOf(ui.tapTapSlider)},
      {"tapTap", RectOf(ui.tapTapTxt)},
  };
  std::vector<std::pair<std::string, Rect>> out;
  for (const auto& [name, rt] : elements) {
    // Missing references came through as null and are skipped here, as is an element whose parent
    // is hidden.
    if (rt && rt->gameObject().activeInHierarchy()) out.emplace_back(name, ScreenRect(*rt));
  }
  return out;
}

}  // namespace game
