#pragma once
/// Fades and locks a whole subtree of the UI at once.

#include "platform/core/component.h"

namespace platform {

/// Alphas multiply down the hierarchy; a group at alpha 0 hides its subtree entirely (nothing
/// drawn, nothing hit). `interactable` false disables the buttons below; `blocksRaycasts` false
/// lets the pointer pass through the subtree to whatever lies under it.
class CanvasGroup final : public ComponentOf<CanvasGroup, Component> {
 public:
  /// 0..1; values outside are clamped.
  float alpha() const { return alpha_; }
  void SetAlpha(float value);
  /// False turns off the buttons below; default true.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  /// False lets pointer ray casts pass through the subtree; default true.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }

  /// Asset fields: "alpha", "interactable", "blocksRaycasts".
  void VisitFields(FieldVisitor& v) override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace platform
