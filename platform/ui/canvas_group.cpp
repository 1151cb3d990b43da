/*
 * Checks that alpha is finite before clamping it, since a clamp lets NaN through, and offers the
 * three settings as asset fields.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/ui/ui_checks.h"

namespace platform {

void CanvasGroup::SetAlpha(float value) { alpha_ = std::clamp(RequireFinite("CanvasGroup::SetAlpha", value), 0.0f, 1.0f); }

void CanvasGroup::VisitFields(FieldVisitor& v) {
  v.Field("alpha", alpha_);
  v.Field("interactable", interactable_);
  v.Field("blocksRaycasts", blocksRaycasts_);
}

}  // namespace platform
