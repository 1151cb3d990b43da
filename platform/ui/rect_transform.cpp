// Rect data and its placement of the transform. Sizes depend only on the parents' sizes, never
// on their positions, so an element can be placed from its parent's rectangle alone.

#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_checks.h"

namespace platform {

namespace {

Rect ParentRectOf(const Transform& t) { return t.parent() ? RectTransform::RectOf(*t.parent()) : Rect{}; }

}  // namespace

RectTransform::RectTransform(const RectTransform& other)
    : ComponentOf(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.anchoredPosition()) {}

Rect RectTransform::RectOf(const Transform& t) {
  const SceneObject& obj = t.gameObject();
  if (const Canvas* canvas = Canvas::RootOn(obj)) return canvas->rect();
  if (const RectTransform* rt = obj.GetComponent<RectTransform>()) return rt->rect();
  return Rect{};
}

Vec2 RectTransform::AnchorPoint(const Rect& parentRect) const {
  const Vec2 lo = parentRect.min() + parentRect.size() * anchorMin_;
  const Vec2 hi = parentRect.min() + parentRect.size() * anchorMax_;
  return lo + (hi - lo) * pivot_;
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
  // An element squeezed below nothing has no area rather than an inside-out one.
  const Vec2 size = glm::max(parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_, Vec2(0));
  const Vec2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (const Canvas* canvas = Canvas::RootOn(gameObject())) return canvas->rect();
  return RectIn(ParentRectOf(transform()));
}

Vec2 RectTransform::CurrentAnchoredPosition(const Rect& parentRect) const {
  if (!placed_) return anchoredPosition_;
  const Vec2 local(transform().localPosition());
  // Moved under another parent: the transform kept what SetParent was asked to keep.
  if (placedParent_.Get() != transform().parent()) return local - AnchorPoint(parentRect);
  if (local != placedLocal_) return local - placedAnchorPoint_;
  return anchoredPosition_;
}

Vec2 RectTransform::anchoredPosition() const {
  // The parent's rectangle matters only after a move to another parent.
  const bool reparented = placed_ && placedParent_.Get() != transform().parent();
  return CurrentAnchoredPosition(reparented ? ParentRectOf(transform()) : Rect{});
}

void RectTransform::Sync() { Sync(ParentRectOf(transform())); }

Rect RectTransform::Sync(const Rect& parentRect) {
  if (const Canvas* canvas = Canvas::RootOn(gameObject())) return canvas->rect();  // it places itself
  Transform& t = transform();
  anchoredPosition_ = CurrentAnchoredPosition(parentRect);
  const Vec2 point = AnchorPoint(parentRect);
  const Vec2 want = point + anchoredPosition_;
  const Vec3 local = t.localPosition();
  if (Vec2(local) != want) t.SetLocalPosition(Vec3(want, local.z));
  placed_ = true;
  placedAnchorPoint_ = point;
  placedLocal_ = want;
  if (placedParent_.Get() != t.parent()) placedParent_ = t.parent();
  return RectIn(parentRect);
}

// A parent's rectangle does not depend on its child's anchors, pivot or size: worked out once,
// it serves the placement before the change and the one after.
void RectTransform::Resize(Vec2& field, const char* what, const Vec2& value) {
  const Rect parentRect = ParentRectOf(transform());
  Sync(parentRect);
  field = RequireFinite(what, value);
  Sync(parentRect);
}

void RectTransform::SetAnchorMin(const Vec2& value) { Resize(anchorMin_, "RectTransform::SetAnchorMin", value); }

void RectTransform::SetAnchorMax(const Vec2& value) { Resize(anchorMax_, "RectTransform::SetAnchorMax", value); }

void RectTransform::SetPivot(const Vec2& value) { Resize(pivot_, "RectTransform::SetPivot", value); }

void RectTransform::SetSizeDelta(const Vec2& value) { Resize(sizeDelta_, "RectTransform::SetSizeDelta", value); }

void RectTransform::SetAnchoredPosition(const Vec2& value) {
  RequireFinite("RectTransform::SetAnchoredPosition", value);
  const Rect parentRect = ParentRectOf(transform());
  Sync(parentRect);
  anchoredPosition_ = value;
  placed_ = false;  // the field is the truth now, not the transform
  Sync(parentRect);
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
  const Rect r = rect();
  const Transform& t = transform();
  corners[0] = t.TransformPoint({r.x, r.y, 0});
  corners[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  corners[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

void RectTransform::VisitFields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("sizeDelta", sizeDelta_);
  v.Field("anchoredPosition", anchoredPosition_);
}

}  // namespace platform
