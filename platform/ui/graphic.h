#pragma once
/// Base of what a UI element draws (images, texts): a colour and whether the pointer hits it.

#include <string>

#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace platform {

class UiAtlas;
class UiMeshBuilder;

/// Draws inside the RectTransform on its own object (or, on a root canvas's object, inside the
/// canvas); without either it draws nothing, and says so in the log when it wakes.
class Graphic : public Component {
 public:
  /// Straight-alpha colour; multiplied by the canvas groups above when drawn.
  Rgba color() const { return color_; }
  void SetColor(const Rgba& value) { color_ = value; }
  /// The colour's alpha, for fades.
  float alpha() const { return color_.a; }
  void SetAlpha(float value) { color_.a = value; }
  /// Whether pointer ray casts can hit this element (default true).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }

  /// Adds the element's quads for `rect` (its RectTransform's rectangle, element units).
  virtual void Populate(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect) = 0;

  /// Engine hooks: waking checks for the rectangle to draw in. Asset fields: "color",
  /// "raycastTarget".
  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  /// "Image on 'Hand'", for messages.
  virtual std::string Describe() const = 0;

 private:
  Rgba color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
};

}  // namespace platform
