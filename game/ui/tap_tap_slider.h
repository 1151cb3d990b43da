#pragma once
/// The kick-power meter's look: its fill colour runs from `startColor` to `endColor` with the
/// power, and a label shows the power as a percentage.

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class TapTapSlider final : public platform::ComponentOf<TapTapSlider> {
 public:
  platform::Ref<platform::Text> powerTxt;
  platform::Rgba startColor{1, 1, 1, 1};  ///< fill at power 0
  platform::Rgba endColor{1, 1, 1, 1};    ///< fill at power 1
  platform::Ref<platform::Image> fillImg;

  /// Recolours the fill (power clamped to 0..1) and writes "{0}%" with at least two digits
  /// (the percentage itself is not clamped).
  void UpdateColor(float progress);

  void VisitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
