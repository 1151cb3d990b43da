#pragma once
/// The UI's shared texture: a white patch for plain colour, a disc for rounded corners, and the
/// glyphs of every text as they are needed. Sharing one texture lets the renderer draw most of
/// the UI in a single call.

#include <cstdint>
#include <unordered_map>

#include "platform/ui/font.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

/// Where a rasterised glyph sits in the atlas and how it is placed on the pen.
struct AtlasGlyph {
  Vec2 uvTopLeft{0, 0};
  Vec2 uvBottomRight{0, 0};
  /// The bitmap's box relative to the pen, in pixels at `pixelsPerEm`, y down.
  float left = 0;
  float top = 0;
  float width = 0;  // 0 for glyphs without ink (space)
  float height = 0;
  float pixelsPerEm = 0;
};

class UiAtlas {
 public:
  /// A square texture `size` pixels wide (at least 140, for the white patch and the disc).
  explicit UiAtlas(int size = 1024);

  /// The pixels, as the renderer uploads them.
  const UiTexture& texture() const { return texture_; }
  /// A texel that is opaque white all round, for plain-coloured quads.
  Vec2 whiteUv() const { return whiteUv_; }
  /// Top-left and bottom-right of the square holding the disc; its edge is anti-aliased.
  Vec2 discUvTopLeft() const { return discTopLeft_; }
  Vec2 discUvBottomRight() const { return discBottomRight_; }

  /// `codepoint` of `font` rasterised near `pixelsPerEm` (sizes are rounded to steps of about
  /// 9%, so a text that scales smoothly reuses a handful of bitmaps). Null once the atlas is
  /// full; `overflowed` then stays true until `Clear`.
  const AtlasGlyph* Glyph(const Font& font, char32_t codepoint, float pixelsPerEm);
  /// A glyph found no room since the last `Clear`.
  bool overflowed() const { return overflowed_; }
  /// Forgets every glyph (the white patch and the disc stay); the texture's version changes.
  void Clear();
  /// Glyph bitmaps held now.
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Key {
    const Font* font;
    char32_t codepoint;
    int sizeStep;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  // Top-left of a free `w`×`h` area (plus padding), or false when there is none.
  bool Allocate(int w, int h, int& x, int& y);
  void Blit(int x, int y, int w, int h, const std::uint8_t* alpha, int stride);

  UiTexture texture_;
  Vec2 whiteUv_{0, 0};
  Vec2 discTopLeft_{0, 0};
  Vec2 discBottomRight_{0, 0};
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool overflowed_ = false;
  GlyphBitmap scratch_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
};

}  // namespace platform
