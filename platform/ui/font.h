#pragma once
/// A TrueType font read with stb_truetype: metrics for layout, coverage bitmaps for the atlas.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A glyph's coverage at one size: one byte per pixel, rows from the top. `left` and `top` place
/// the bitmap relative to the pen on the baseline, in pixels with y down (so `top` is usually
/// negative).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;
};

/// Metrics are in ems (multiply by the font size); the font size is the em size.
class Font {
 public:
  /// Reads `file`; throws AssetError naming it when it is missing or not a TrueType font.
  explicit Font(std::string file);
  /// A font already in memory; `name` stands for its file in messages.
  Font(std::string name, std::vector<std::uint8_t> data);
  ~Font();
  /// Not copyable: the glyph cache keys on the font's address.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The file it was read from.
  const std::string& file() const { return file_; }
  /// Height above the baseline that line layout reserves (positive).
  float ascent() const { return ascent_; }
  /// Depth below the baseline (negative).
  float descent() const { return descent_; }
  /// Extra space between one line's descent and the next line's ascent.
  float lineGap() const { return lineGap_; }
  /// How far the pen moves after `codepoint`.
  float Advance(char32_t codepoint) const;
  /// Adjustment of the pen between `left` and `right` (usually 0 or negative).
  float Kerning(char32_t left, char32_t right) const;
  /// Rasterises `codepoint` at `pixelsPerEm` into `out` (reusing its storage).
  void Rasterise(char32_t codepoint, float pixelsPerEm, GlyphBitmap& out) const;

 private:
  struct Impl;
  std::string file_;
  std::unique_ptr<Impl> impl_;
  float ascent_ = 0;
  float descent_ = 0;
  float lineGap_ = 0;
  float emScale_ = 0;  // ems per font unit
};

}  // namespace platform
