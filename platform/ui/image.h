#pragma once
/// A coloured rectangle: plain, with rounded corners, or showing a sprite.

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Image final : public ComponentOf<Image, Graphic> {
 public:
  /// Asset path of a PNG without its extension ("Sprites/Hand" for assets/Sprites/Hand.png);
  /// empty for a plain or rounded rectangle. Setting a missing file throws AssetError naming it.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string path);
  /// Radius of the corners in element units, clamped to half the shorter side; ignored with a
  /// sprite, whose own alpha gives its shape.
  float cornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float value);
  /// The part shown from the left edge, 0..1 (clamped); 1 shows it all.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);

  /// One quad (plain or sprite) or nine (rounded), clipped at the fill.
  void Populate(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect) override;
  /// Engine hooks: waking loads the sprite (AssetError naming the file when it fails). Asset
  /// fields: those of Graphic, "sprite", "cornerRadius", "fillAmount".
  void Awake() override;
  void VisitFields(FieldVisitor& v) override;
  /// Finds the sprite, reading its file if no image has yet (waking does this too).
  void ResolveSprite();

 protected:
  std::string Describe() const override;

 private:
  void PopulateRounded(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect, float clipX) const;

  std::string sprite_;
  float cornerRadius_ = 0;
  float fillAmount_ = 1;
  const UiTexture* texture_ = nullptr;  // owned by the UI system, which outlives every component
};

}  // namespace platform
