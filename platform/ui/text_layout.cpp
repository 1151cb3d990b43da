// Greedy line breaking at spaces: the texts of a game HUD are short, and a label that must fit
// is shrunk by best fit rather than hyphenated.

#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // trailing spaces left off
  float width = 0;      // advances from `begin` to `end`
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Advance of text[i], kerned against the glyph before it on the same line.
float Step(const Font& font, std::u32string_view text, std::size_t lineBegin, std::size_t i) {
  const float kern = i > lineBegin ? font.Kerning(text[i - 1], text[i]) : 0.0f;
  return kern + font.Advance(text[i]);
}

void BreakLines(const Font& font, std::u32string_view text, float size, float maxWidth, std::vector<Line>& lines) {
  lines.clear();
  Line line;
  float pen = 0;  // ems from the line's start, spaces included
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    if (c == U'\n') {
      lines.push_back(line);
      line = Line{i + 1, i + 1, 0};
      pen = 0;
      ++i;
      continue;
    }
    if (IsSpace(c)) {
      pen += Step(font, text, line.begin, i);
      ++i;
      continue;
    }
    std::size_t end = i;
    float word = 0;
    while (end < text.size() && text[end] != U'\n' && !IsSpace(text[end])) word += Step(font, text, line.begin, end++);
    if (line.end > line.begin && (pen + word) * size > maxWidth) {
      lines.push_back(line);
      line = Line{i, i, 0};
      // The word now starts the line: no kerning against the space before it.
      pen = 0;
      word = 0;
      for (std::size_t k = i; k < end; ++k) word += Step(font, text, i, k);
    }
    pen += word;
    line.end = end;
    line.width = pen * size;
    i = end;
  }
  lines.push_back(line);
}

bool Fits(const Rect& bounds, const Rect& box) {
  // Rounding in the advances must not turn a text that fits exactly into one that does not.
  constexpr float kSlack = 1e-3f;
  return bounds.width <= box.width + kSlack && bounds.height <= box.height + kSlack;
}

}  // namespace

void LayOutText(const Font& font, std::u32string_view text, const Rect& box, const TextStyle& style, TextLayout& out) {
  out.glyphs.clear();
  out.fontSize = style.fontSize;
  const float size = style.fontSize;
  std::vector<Line> lines;
  BreakLines(font, text, size, style.wrap ? box.width : INFINITY, lines);

  const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * size * style.lineSpacing;
  const float blockHeight = (font.ascent() - font.descent()) * size + lineHeight * static_cast<float>(lines.size() - 1);
  const int column = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(style.alignment) / 3;     // 0 top, 1 middle, 2 bottom
  const float top = row == 0 ? box.y + box.height : row == 1 ? box.y + (box.height + blockHeight) * 0.5f : box.y + blockHeight;

  float left = INFINITY, right = -INFINITY;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    const float x0 = column == 0 ? box.x : column == 1 ? box.x + (box.width - line.width) * 0.5f : box.x + box.width - line.width;
    left = std::min(left, x0);
    right = std::max(right, x0 + line.width);
    const float baseline = top - font.ascent() * size - lineHeight * static_cast<float>(n);
    float pen = x0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      if (i > line.begin) pen += font.Kerning(text[i - 1], text[i]) * size;
      if (!IsSpace(text[i])) out.glyphs.push_back({text[i], Vec2(pen, baseline)});
      pen += font.Advance(text[i]) * size;
    }
  }
  out.bounds = {left, top - blockHeight, right - left, blockHeight};
  out.fits = Fits(out.bounds, box);
}

void LayOutTextBestFit(const Font& font, std::u32string_view text, const Rect& box, const TextStyle& style, float minSize,
                       TextLayout& out) {
  LayOutText(font, text, box, style, out);
  if (out.fits || minSize >= style.fontSize) return;
  TextStyle trial = style;
  // Whole sizes, as a designer would pick them; the largest one that fits wins.
  int lo = static_cast<int>(std::ceil(std::max(minSize, 1.0f)));
  int hi = static_cast<int>(std::ceil(style.fontSize)) - 1;
  int best = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    trial.fontSize = static_cast<float>(mid);
    LayOutText(font, text, box, trial, out);
    if (out.fits) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  trial.fontSize = best > 0 ? static_cast<float>(best) : std::max(minSize, 1.0f);
  LayOutText(font, text, box, trial, out);
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
      minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
      minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
      minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; ok && k <= static_cast<std::size_t>(extra); ++k) {
      const auto c = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace platform
