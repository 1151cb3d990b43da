#pragma once
/// What a target type must offer for the tweens that reach it through its own accessors, so
/// cameras, canvas groups, images and texts need not be known here.

#include <concepts>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

/// A camera-like target: `fieldOfView()` and `SetFieldOfView(float)`, in degrees.
template <class T>
concept FieldOfViewTarget = std::derived_from<T, Object> && requires(T& t, float degrees) {
  { t.fieldOfView() } -> std::convertible_to<float>;
  t.SetFieldOfView(degrees);
};

/// A target with its own opacity: `alpha()` and `SetAlpha(float)` (a canvas group).
template <class T>
concept AlphaTarget = std::derived_from<T, Object> && requires(T& t, float alpha) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(alpha);
};

/// A coloured target: `color()` and `SetColor(Rgba)` (an image, a text, a material).
template <class T>
concept ColorTarget = std::derived_from<T, Object> && requires(T& t, const Rgba& c) {
  { t.color() } -> std::convertible_to<Rgba>;
  t.SetColor(c);
};

/// A target that can fade: its own alpha, or else its colour's alpha channel.
template <class T>
concept FadeTarget = AlphaTarget<T> || ColorTarget<T>;

}  // namespace platform
