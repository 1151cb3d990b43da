// The one translation unit holding stb_truetype. STBTT_STATIC keeps its symbols private, so
// another layer using the same header can never clash with this copy.

#include "platform/ui/font.h"

#include <algorithm>
#include <optional>

#include "platform/core/resources.h"
#include "platform/files/files.h"
#include "platform/ui/font_check.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace platform {

namespace {

// Far more than a font with every glyph the game could want.
constexpr std::size_t kMaxFontBytes = std::size_t{16} << 20;

}  // namespace

struct Font::Impl {
  std::vector<std::uint8_t> data;  // stbtt_fontinfo points into it
  stbtt_fontinfo info{};
};

namespace {

std::vector<std::uint8_t> ReadFont(const std::string& file) {
  std::string why;
  const std::optional<std::string> text = files::ReadAllText(file, &why, kMaxFontBytes);
  if (!text) throw AssetError(file + ": missing or unreadable font (" + why + ")");
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace

Font::Font(std::string file) : Font(file, ReadFont(file)) {}

Font::Font(std::string name, std::vector<std::uint8_t> data) : file_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->data = std::move(data);
  // stb_truetype trusts every offset in the file; it only sees one that has been checked.
  if (const std::string problem = TrueTypeProblem(impl_->data); !problem.empty()) {
    throw AssetError(file_ + ": not a usable TrueType font: " + problem);
  }
  if (!stbtt_InitFont(&impl_->info, impl_->data.data(), 0)) throw AssetError(file_ + ": not a TrueType font");
  emScale_ = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  ascent_ = ascent * emScale_;
  descent_ = descent * emScale_;
  lineGap_ = gap * emScale_;
}

Font::~Font() = default;

float Font::Advance(char32_t codepoint) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  return advance * emScale_;
}

float Font::Kerning(char32_t left, char32_t right) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) * emScale_;
}

void Font::Rasterise(char32_t codepoint, float pixelsPerEm, GlyphBitmap& out) const {
  const float scale = emScale_ * pixelsPerEm;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.left = x0;
  out.top = y0;
  out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  if (out.coverage.empty()) return;
  stbtt_MakeCodepointBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width, scale, scale,
                            static_cast<int>(codepoint));
}

}  // namespace platform
