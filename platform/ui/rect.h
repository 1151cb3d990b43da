#pragma once
/// An axis-aligned rectangle in a UI element's own units.

#include "platform/core/math.h"

namespace platform {

/// `x`, `y` is the corner with the smallest coordinates (bottom-left, y up).
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  /// Bottom-left corner.
  Vec2 min() const { return {x, y}; }
  /// Top-right corner.
  Vec2 max() const { return {x + width, y + height}; }
  /// Width and height.
  Vec2 size() const { return {width, height}; }
  /// The middle point.
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Min edges inside, max edges outside, so side-by-side rects never both claim a point.
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
