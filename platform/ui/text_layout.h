#pragma once
/// Line breaking, alignment and best fit for text labels, in the label's own units. Layout does
/// not depend on the screen size: a label breaks the same way at every resolution.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/rect.h"

namespace platform {

/// Where the block of lines sits inside the label's rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// The names asset files use for `TextAnchor`, in value order.
inline constexpr const char* kTextAnchorNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                                   "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

/// How a text is set.
struct TextStyle {
  float fontSize = 36;  // em size in element units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;  // multiplies the font's line height
  bool wrap = true;       // break lines between words to stay within the width
};

/// One glyph with ink, its pen position on the baseline in element units.
struct PlacedGlyph {
  char32_t codepoint = 0;
  Vec2 pen{0, 0};
};

/// A text laid out in a rectangle.
struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float fontSize = 0;  // the size it was laid out at
  Rect bounds;         // the lines' advances by the lines' heights
  bool fits = true;    // `bounds` lies within the rectangle
};

/// Lays `text` out at `style.fontSize` inside `box`. A word wider than the box keeps a line of
/// its own and overflows; `out.fits` then says so.
void LayOutText(const Font& font, std::u32string_view text, const Rect& box, const TextStyle& style, TextLayout& out);

/// Like `LayOutText` at the largest whole size from `style.fontSize` down to `minSize` at which
/// the text fits; at `minSize` (overflowing) when none does.
void LayOutTextBestFit(const Font& font, std::u32string_view text, const Rect& box, const TextStyle& style, float minSize,
                       TextLayout& out);

/// UTF-8 to code points; each malformed byte becomes U+FFFD, so bad text still shows where it is.
void DecodeUtf8(std::string_view text, std::u32string& out);

}  // namespace platform
