/*
 * Maps one progress value onto two optional widgets, a tinted image and a percentage label; one
 * that is unset is skipped.
 */
#include "game/ui/tap_tap_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

void TapTapSlider::VisitFields(platform::FieldVisitor& v) {
  v.Field("powerTxt", powerTxt);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("fillImg", fillImg);
}

void TapTapSlider::UpdateColor(float progress) {
  const float t = std::clamp(progress, 0.0f, 1.0f);
  if (fillImg) {
    const auto mix = [t](float from, float to) { return from + (to - from) * t; };
    fillImg->SetColor({mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
                       mix(startColor.a, endColor.a)});
  }
  if (powerTxt) {
    char text[32];
    // Halves are rounded away from zero before printing: 0.125 becomes 12.5, then 13, and shows as
    // "13%".
    std::snprintf(text, sizeof text, "%02.0f%%", std::round(progress * 100.0f));
    powerTxt->SetText(text);
  }
}

}  // namespace game
