#pragma once
/// A text label: the bundled TrueType font, aligned in its rectangle, with an optional outline
/// or drop shadow and best fit.

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace platform {

class Font;
struct AtlasGlyph;

/// A copy of the text drawn under it: around it (outline) or offset (shadow).
enum class TextEffect { None, Outline, Shadow };

/// The names asset files use for `TextEffect`, in value order.
inline constexpr const char* kTextEffectNames[] = {"None", "Outline", "Shadow"};

class Text final : public ComponentOf<Text, Graphic> {
 public:
  /// UTF-8; "\n" breaks the line.
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  /// Asset path of the font without ".ttf"; default the bundled "fonts/DejaVuSans-Bold".
  /// Setting a missing file throws AssetError naming it.
  const std::string& font() const { return font_; }
  void SetFont(std::string path);
  /// Em size in element units (reference pixels on a canvas); must be positive. Default 36.
  float fontSize() const { return style_.fontSize; }
  void SetFontSize(float value);
  /// Where the lines sit in the rectangle; default MiddleCenter.
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor value);
  /// Multiplies the font's own line height; default 1.
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float value);
  /// Break lines between words to stay within the width; default true.
  bool wrap() const { return style_.wrap; }
  void SetWrap(bool value);
  /// Shrinks the text, no further than `minFontSize`, until it fits its rectangle.
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool value);
  /// The smallest size best fit goes to; default 10.
  float minFontSize() const { return minFontSize_; }
  void SetMinFontSize(float value);
  /// Default None.
  TextEffect effect() const { return effect_; }
  void SetEffect(TextEffect value) { effect_ = value; }
  /// The effect's colour; its alpha is multiplied by the text's.
  Rgba effectColor() const { return effectColor_; }
  void SetEffectColor(const Rgba& value) { effectColor_ = value; }
  /// The shadow's offset, or the outline's thickness on each axis, in element units.
  Vec2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(const Vec2& value);

  /// The text laid out in its rectangle as it stands now (best fit applied).
  const TextLayout& layout();

  /// A quad per glyph with ink, after the effect's copies.
  void Populate(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect) override;
  /// Engine hooks: waking checks the sizes and loads the font (AssetError naming the file when
  /// it fails). Asset fields: those of Graphic and one per property above, by its name.
  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  std::string Describe() const override;

 private:
  const Font& LoadedFont();
  const TextLayout& LayoutIn(const Rect& rect);
  void DrawGlyphs(UiMeshBuilder& mesh, const UiAtlas& atlas, const Vec2& offset, const Rgba& color) const;

  std::string text_;
  std::string font_ = "fonts/DejaVuSans-Bold";
  TextStyle style_;
  bool bestFit_ = false;
  float minFontSize_ = 10;
  TextEffect effect_ = TextEffect::None;
  Rgba effectColor_{0, 0, 0, 0.5f};
  Vec2 effectDistance_{2, -2};

  const Font* loadedFont_ = nullptr;  // owned by the UI system, which outlives every component
  std::u32string codepoints_;
  bool decoded_ = false;
  TextLayout layout_;
  std::vector<const AtlasGlyph*> atlasGlyphs_;  // layout_.glyphs' bitmaps this frame
  Rect layoutRect_;
  bool layoutValid_ = false;
};

}  // namespace platform
