#pragma once
/// A renderer's own surface settings.

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

/// Flat colour, lit by the scene's light; an alpha below 1 blends it over what is behind.
/// Each renderer owns one, so recolouring one object never changes another; tweens can target
/// it directly (it lives as long as its renderer).
class Material final : public Object {
 public:
  /// Straight alpha; white unless set.
  const Rgba& color() const { return color_; }
  void SetColor(const Rgba& color) { color_ = color; }

 private:
  Rgba color_;
};

}  // namespace platform
