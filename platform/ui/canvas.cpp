// Canvas scaling and its place among the UI system's canvases.

#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

// These values are divisors in CanvasScaleFactor, and infinity would pass the `> 0` tests alone.
bool ValidReference(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0; }
bool ValidMatch(float m) { return m >= 0 && m <= 1; }  // false for NaN too

}  // namespace

float CanvasScaleFactor(const Vec2& screen, const Vec2& reference, float matchWidthOrHeight) {
  // A minimised window reports 0×0; one pixel keeps the logarithm finite.
  const float w = std::log2(std::max(screen.x, 1.0f) / reference.x);
  const float h = std::log2(std::max(screen.y, 1.0f) / reference.y);
  // Mixing logarithms blends the two ratios by multiplication. A 3840×1080 screen against a
  // 1920×1080 reference gives w = 1 and h = 0, so a match of 0.5 yields 2^0.5, about 1.41, not the
  // plain average 1.5. Match 0 follows the width alone, 1 the height alone.
  return std::exp2(w + (h - w) * matchWidthOrHeight);
}

// Only stores the value: scaleFactor() and rect() use it at once, but the transform keeps its old
// scale until the next FitScreen.
void Canvas::SetReferenceResolution(const Vec2& value) {
  if (!ValidReference(value)) throw std::invalid_argument("Canvas::SetReferenceResolution: expected a positive width and height");
  referenceResolution_ = value;
}

void Canvas::SetMatchWidthOrHeight(float value) {
  if (!ValidMatch(value)) throw std::invalid_argument("Canvas::SetMatchWidthOrHeight: expected a number in 0..1");
  matchWidthOrHeight_ = value;
}

void Canvas::SetRenderMode(CanvasRenderMode value) {
  renderMode_ = value;
  // A nested canvas is left alone, since only a root one is fitted to the screen.
  if (renderMode_ == CanvasRenderMode::ScreenSpaceOverlay && isActiveAndEnabled() && RootOn(gameObject()) == this) FitScreen();
}

float Canvas::scaleFactor() const {
  const ScreenState& s = gameObject().engine().screen();
  return CanvasScaleFactor(Vec2(s.width, s.height), referenceResolution_, matchWidthOrHeight_);
}

Rect Canvas::rect() const {
  if (renderMode_ == CanvasRenderMode::WorldSpace) {
    const RectTransform* own = gameObject().GetComponent<RectTransform>();
    return own ? own->RectIn(Rect{}) : Rect{};
  }
  const ScreenState& s = gameObject().engine().screen();
  // In canvas units, centred on zero: a 1920×1080 screen at scale 2 gives 960×540, starting at
  // (-480, -270).
  const Vec2 size = Vec2(std::max(s.width, 1), std::max(s.height, 1)) / scaleFactor();
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

void Canvas::FitScreen() {
  if (renderMode_ == CanvasRenderMode::WorldSpace) return;
  const ScreenState& s = gameObject().engine().screen();
  // The centre is in pixels, matching rect(), whose origin is the middle of the screen.
  const Vec3 centre(std::max(s.width, 1) * 0.5f, std::max(s.height, 1) * 0.5f, 0.0f);
  const float k = scaleFactor();
  Transform& t = transform();
  // Writing only on a difference spares the transform needless changes when the screen has stayed
  // the same.
  if (t.position() != centre) t.SetPosition(centre);
  if (t.localScale() != Vec3(k)) t.SetLocalScale(Vec3(k));
}

// Null if the object's canvas is missing or disabled, or if an enabled canvas sits on any
// ancestor. A disabled canvas above does not stop this one from being the root.
Canvas* Canvas::RootOn(const SceneObject& obj) {
  Canvas* canvas = obj.GetComponent<Canvas>();
  if (!canvas || !canvas->enabled()) return nullptr;
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) {
    if (const Canvas* above = t->gameObject().GetComponent<Canvas>(); above && above->enabled()) return nullptr;
  }
  return canvas;
}

void Canvas::Awake() {
  // Fields come from asset files: say which object is wrong rather than draw nothing.
  if (!ValidReference(referenceResolution_)) {
    throw AssetError("Canvas on '" + gameObject().name() + "': referenceResolution must be a positive width and height");
  }
  if (!ValidMatch(matchWidthOrHeight_)) {
    throw AssetError("Canvas on '" + gameObject().name() + "': matchWidthOrHeight must be in 0..1");
  }
}

void Canvas::OnEnable() {
  gameObject().engine().System<UiSystem>().AddCanvas(*this);
  if (RootOn(gameObject()) == this) FitScreen();
}

void Canvas::OnDisable() { gameObject().engine().System<UiSystem>().RemoveCanvas(*this); }

// Fields are visited directly, past the checks in the setters, which is why Awake tests the same
// ranges again.
void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("renderMode", renderMode_, kCanvasRenderModeNames);
  v.Field("referenceResolution", referenceResolution_);
  v.Field("matchWidthOrHeight", matchWidthOrHeight_);
  v.Field("sortingOrder", sortingOrder_);
}

}  // namespace platform
