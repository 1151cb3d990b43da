#pragma once
/// Argument checks shared by the UI setters: a NaN or infinity in a layout value would spread
/// through every child and vanish the element without a word, so it is refused where it enters.

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/math.h"

namespace platform {

/// `value`, or std::invalid_argument naming `what` when it is not finite.
inline float RequireFinite(const char* what, float value) {
  if (!std::isfinite(value)) throw std::invalid_argument(std::string(what) + ": expected a finite number");
  return value;
}

/// `value`, or std::invalid_argument naming `what` when a component is not finite.
inline Vec2 RequireFinite(const char* what, const Vec2& value) {
  RequireFinite(what, value.x);
  RequireFinite(what, value.y);
  return value;
}

}  // namespace platform
