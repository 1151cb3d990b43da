// Texts lay out in element units and are cached until the text, the style or the rectangle
// changes; only the glyph bitmaps depend on the pixels the text covers on screen.

#include "platform/ui/text.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_checks.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

// Zero and negative sizes throw before the calling setter assigns, so the old size and its cached
// layout stay in place.
float RequirePositive(const char* what, float value) {
  if (!(RequireFinite(what, value) > 0)) throw std::invalid_argument(std::string(what) + ": expected a positive size");
  return value;
}

}  // namespace

void Text::SetText(std::string value) {
  // Setting the same text again costs one comparison and keeps both the decoded codepoints and the
  // layout.
  if (value == text_) return;
  text_ = std::move(value);
  decoded_ = false;
  layoutValid_ = false;
}

// Clearing the pointer makes LoadedFont look the new path up; outside a scene that waits until
// waking or the first layout.
void Text::SetFont(std::string path) {
  font_ = std::move(path);
  loadedFont_ = nullptr;
  layoutValid_ = false;
  if (gameObject().inScene()) LoadedFont();
}

void Text::SetFontSize(float value) {
  style_.fontSize = RequirePositive("Text::SetFontSize", value);
  layoutValid_ = false;
}

void Text::SetAlignment(TextAnchor value) {
  style_.alignment = value;
  layoutValid_ = false;
}

void Text::SetLineSpacing(float value) {
  style_.lineSpacing = RequireFinite("Text::SetLineSpacing", value);
  layoutValid_ = false;
}

void Text::SetWrap(bool value) {
  style_.wrap = value;
  layoutValid_ = false;
}

void Text::SetBestFit(bool value) {
  bestFit_ = value;
  layoutValid_ = false;
}

void Text::SetMinFontSize(float value) {
  minFontSize_ = RequirePositive("Text::SetMinFontSize", value);
  layoutValid_ = false;
}

// Effects are applied while drawing and take no part in the layout, so the cache stays valid.
void Text::SetEffectDistance(const Vec2& value) { effectDistance_ = RequireFinite("Text::SetEffectDistance", value); }

void Text::Awake() {
  Graphic::Awake();
  // Asset fields are visited without passing through RequirePositive, so the sizes are checked
  // again before the font is loaded.
  if (!std::isfinite(style_.fontSize) || style_.fontSize <= 0 || !std::isfinite(minFontSize_) || minFontSize_ <= 0) {
    throw AssetError(Describe() + ": fontSize and minFontSize must be positive");
  }
  LoadedFont();
}

std::string Text::Describe() const { return "Text on '" + gameObject().name() + "'"; }

const Font& Text::LoadedFont() {
  if (loadedFont_) return *loadedFont_;
  // A text woken during play finds its font read already, and names itself only when it is not.
  UiSystem& ui = gameObject().engine().System<UiSystem>();
  loadedFont_ = ui.FindFont(font_);
  if (!loadedFont_) loadedFont_ = &ui.LoadFont(font_, Describe());
  return *loadedFont_;
}

// Shares its single cached layout with Populate, so the contents behind the returned reference
// change at the next relayout.
const TextLayout& Text::layout() {
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  return LayoutIn(rt ? rt->rect() : Rect{});
}

// The cache compares only the rectangle, so whatever else affects the layout must clear
// layoutValid_ when it changes. Decoding has its own flag: a new size or rectangle lays out again
// without decoding the text again.
const TextLayout& Text::LayoutIn(const Rect& rect) {
  if (layoutValid_ && rect == layoutRect_) return layout_;
  if (!decoded_) {
    DecodeUtf8(text_, codepoints_);
    decoded_ = true;
  }
  if (bestFit_) {
    LayOutTextBestFit(LoadedFont(), codepoints_, rect, style_, minFontSize_, layout_);
  } else {
    LayOutText(LoadedFont(), codepoints_, rect, style_, layout_);
  }
  layoutRect_ = rect;
  layoutValid_ = true;
  return layout_;
}

void Text::Populate(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect) {
  LayoutIn(rect);
  if (layout_.glyphs.empty()) return;
  // Looked up once for the text and all its copies.
  const Font& font = LoadedFont();
  // Uses the layout's size rather than the style's, since best fit may have shrunk it. Size 36 at
  // 2 pixels per unit asks the atlas for 72 pixels per em.
  const float pixelsPerEm = layout_.fontSize * mesh.pixelsPerUnit();
  // Kept parallel to layout_.glyphs, because DrawGlyphs pairs the two by index.
  atlasGlyphs_.resize(layout_.glyphs.size());
  for (std::size_t i = 0; i < layout_.glyphs.size(); ++i)
    atlasGlyphs_[i] = atlas.Glyph(font, layout_.glyphs[i].codepoint, pixelsPerEm);

  Rgba shade = effectColor_;
  // Fading the text fades its effect with it: effect alpha 0.5 under text alpha 0.5 draws at 0.25.
  shade.a *= color().a;
  if (effect_ == TextEffect::Shadow) {
    DrawGlyphs(mesh, atlas, effectDistance_, shade);
  } else if (effect_ == TextEffect::Outline) {
    // Eight copies around the text read as a solid outline at HUD sizes.
    constexpr float kDiagonal = 0.70710678f;
    // Only the size of the distance matters to an outline: the default (2, -2) becomes (2, 2),
    // giving copies at (±2, 0), (0, ±2) and about (±1.41, ±1.41).
    const Vec2 d = glm::abs(effectDistance_);
    const Vec2 directions[8] = {{1, 0},
                                {-1, 0},
                                {0, 1},
                                {0, -1},
                                {kDiagonal, kDiagonal},
                                {-kDiagonal, kDiagonal},
                                {kDiagonal, -kDiagonal},
                                {-kDiagonal, -kDiagonal}};
    for (const Vec2& dir : directions) DrawGlyphs(mesh, atlas, dir * d, shade);
  }
  // Comes last so that the text lies over its effect copies.
  DrawGlyphs(mesh, atlas, {0, 0}, color());
}

void Text::DrawGlyphs(UiMeshBuilder& mesh, const UiAtlas& atlas, const Vec2& offset, const Rgba& color) const {
  for (std::size_t i = 0; i < layout_.glyphs.size(); ++i) {
    const AtlasGlyph* g = atlasGlyphs_[i];
    if (!g || g->width <= 0) continue;
    // A bitmap made at 72 pixels per em for size 36 gives k = 0.5, so 40 bitmap pixels span 20
    // units.
    const float k = layout_.fontSize / g->pixelsPerEm;  // bitmap pixels to element units
    const Vec2 origin = layout_.glyphs[i].pen + offset;
    // Bitmap rows run down while y runs up, so top and height are subtracted. With pen y 100, top
    // -30, height 40 and k 0.5, the quad spans y 95 to 115.
    const Vec2 min(origin.x + g->left * k, origin.y - (g->top + g->height) * k);
    const Vec2 max(origin.x + (g->left + g->width) * k, origin.y - g->top * k);
    mesh.Quad(&atlas.texture(), min, max, g->uvTopLeft, g->uvBottomRight, color);
  }
}

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("text", text_);
  v.Field("font", font_);
  v.Field("fontSize", style_.fontSize);
  v.Field("alignment", style_.alignment, kTextAnchorNames);
  v.Field("lineSpacing", style_.lineSpacing);
  v.Field("wrap", style_.wrap);
  v.Field("bestFit", bestFit_);
  v.Field("minFontSize", minFontSize_);
  // The names are in value order, so a new TextEffect needs its name at the matching place in the
  // table.
  v.Field("effect", effect_, kTextEffectNames);
  v.Field("effectColor", effectColor_);
  v.Field("effectDistance", effectDistance_);
  // The loader may have changed any of these.
  decoded_ = false;
  layoutValid_ = false;
}

}  // namespace platform
