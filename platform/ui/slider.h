#pragma once
/// A bar showing a value from 0 to 1 by stretching its fill image from the left.

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

/// Display only: the game sets the value (directly or through a tween); dragging is not read.
class Slider final : public ComponentOf<Slider, Component> {
 public:
  /// 0..1; values outside are clamped.
  float value() const { return value_; }
  void SetValue(float value);
  /// The fill's rectangle; its horizontal anchors become 0..value, so with a zero `sizeDelta.x`
  /// it covers that part of its parent. Null: nothing to stretch.
  RectTransform* fillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rect);

  /// Engine hooks: waking stretches the fill. Asset fields: "value", "fillRect" (a "#id").
  void Awake() override { Apply(); }
  void VisitFields(FieldVisitor& v) override;

 private:
  void Apply();

  float value_ = 0;
  Ref<RectTransform> fillRect_;
};

}  // namespace platform
