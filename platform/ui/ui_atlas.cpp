// Shelf packing: glyphs of one size are about as tall as each other, so rows of the tallest
// glyph waste little and need no bookkeeping beyond the current row.

#include "platform/ui/ui_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int kPadding = 1;  // transparent texels between entries, against bleeding
constexpr int kWhiteSize = 4;
constexpr int kDiscRadius = 64;     // texels; corners stay smooth up to about this many pixels
constexpr int kStepsPerOctave = 8;  // glyph sizes are 2^(1/8) ≈ 9% apart
constexpr float kMinPixels = 4;
constexpr float kMaxPixels = 256;  // larger texts scale the 256-pixel bitmaps up

// The disc is the same for every atlas and every clear; work it out once.
const std::vector<std::uint8_t>& DiscCoverage() {
  static const std::vector<std::uint8_t> disc = [] {
    constexpr int d = kDiscRadius * 2;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(d) * d);
    for (int j = 0; j < d; ++j) {
      for (int i = 0; i < d; ++i) {
        const float dist = std::hypot(i + 0.5f - kDiscRadius, j + 0.5f - kDiscRadius);
        alpha[static_cast<std::size_t>(j) * d + i] =
            static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(kDiscRadius - dist + 0.5f, 0.0f, 1.0f)));
      }
    }
    return alpha;
  }();
  return disc;
}

}  // namespace

std::size_t UiAtlas::KeyHash::operator()(const Key& k) const {
  const std::size_t h = std::hash<const void*>()(k.font);
  return h ^ ((static_cast<std::size_t>(k.codepoint) << 8 | static_cast<std::size_t>(k.sizeStep & 0xff)) * 0x9e3779b97f4a7c15ull);
}

UiAtlas::UiAtlas(int size) {
  if (size < 2 * kDiscRadius + kWhiteSize + 3 * kPadding) {
    throw std::invalid_argument("UiAtlas: a side of " + std::to_string(size) +
                                " texels cannot hold the white patch and the disc");
  }
  texture_.width = size;
  texture_.height = size;
  Clear();
}

void UiAtlas::Clear() {
  // Transparent white everywhere, laid down a row at a time: many times cheaper than texel by
  // texel on a million texels.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(texture_.width) * 4, 255);
  for (std::size_t i = 3; i < row.size(); i += 4) row[i] = 0;
  texture_.rgba.clear();
  texture_.rgba.reserve(row.size() * static_cast<std::size_t>(texture_.height));
  for (int j = 0; j < texture_.height; ++j) texture_.rgba.insert(texture_.rgba.end(), row.begin(), row.end());
  ++texture_.version;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  overflowed_ = false;
  glyphs_.clear();

  const float size = static_cast<float>(texture_.width);
  int x = 0, y = 0;
  Allocate(kWhiteSize, kWhiteSize, x, y);
  const std::uint8_t white[kWhiteSize * kWhiteSize] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                       255, 255, 255, 255, 255, 255, 255, 255};
  Blit(x, y, kWhiteSize, kWhiteSize, white, kWhiteSize);
  whiteUv_ = Vec2(x + kWhiteSize * 0.5f, y + kWhiteSize * 0.5f) / size;

  constexpr int d = kDiscRadius * 2;
  Allocate(d, d, x, y);
  Blit(x, y, d, d, DiscCoverage().data(), d);
  discTopLeft_ = Vec2(x, y) / size;
  discBottomRight_ = Vec2(x + d, y + d) / size;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
  if (shelfX_ + w + kPadding > texture_.width) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfX_ + w + kPadding > texture_.width || shelfY_ + h + kPadding > texture_.height) return false;
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding);
  return true;
}

void UiAtlas::Blit(int x, int y, int w, int h, const std::uint8_t* alpha, int stride) {
  for (int j = 0; j < h; ++j) {
    std::uint8_t* row = texture_.rgba.data() + (static_cast<std::size_t>(y + j) * texture_.width + x) * 4;
    for (int i = 0; i < w; ++i) row[i * 4 + 3] = alpha[static_cast<std::size_t>(j) * stride + i];
  }
  ++texture_.version;
}

const AtlasGlyph* UiAtlas::Glyph(const Font& font, char32_t codepoint, float pixelsPerEm) {
  const float clamped = std::clamp(std::isfinite(pixelsPerEm) ? pixelsPerEm : kMinPixels, kMinPixels, kMaxPixels);
  const int step = static_cast<int>(std::lround(std::log2(clamped) * kStepsPerOctave));
  const Key key{&font, codepoint, step};
  if (const auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (overflowed_) return nullptr;

  AtlasGlyph g;
  g.pixelsPerEm = std::exp2(static_cast<float>(step) / kStepsPerOctave);
  font.Rasterise(codepoint, g.pixelsPerEm, scratch_);
  g.left = static_cast<float>(scratch_.left);
  g.top = static_cast<float>(scratch_.top);
  if (scratch_.width > 0 && scratch_.height > 0) {
    int x = 0, y = 0;
    if (!Allocate(scratch_.width, scratch_.height, x, y)) {
      overflowed_ = true;
      return nullptr;
    }
    Blit(x, y, scratch_.width, scratch_.height, scratch_.coverage.data(), scratch_.width);
    const float size = static_cast<float>(texture_.width);
    g.width = static_cast<float>(scratch_.width);
    g.height = static_cast<float>(scratch_.height);
    g.uvTopLeft = Vec2(x, y) / size;
    g.uvBottomRight = Vec2(x + scratch_.width, y + scratch_.height) / size;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace platform
