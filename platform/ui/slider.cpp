/*
 * Turns a 0 to 1 value into the horizontal anchors of a fill rectangle; waking and both setters
 * end in Apply, which does nothing without a fill.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/ui/ui_checks.h"

namespace platform {

void Slider::SetValue(float value) {
  value_ = std::clamp(RequireFinite("Slider::SetValue", value), 0.0f, 1.0f);
  Apply();
}

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  Apply();
}

void Slider::Apply() {
  RectTransform* fill = fillRect_.Get();
  if (!fill) return;
  const float v = std::clamp(value_, 0.0f, 1.0f);
  // Each anchor setter syncs the fill twice, so anchors already right are skipped.
  if (fill->anchorMin().x != 0) fill->SetAnchorMin({0, fill->anchorMin().y});
  if (fill->anchorMax().x != v) fill->SetAnchorMax({v, fill->anchorMax().y});
}

void Slider::VisitFields(FieldVisitor& v) {
  v.Field("value", value_);
  v.Field("fillRect", fillRect_);
}

}  // namespace platform
