#pragma once
/// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to how far its
/// value has moved.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include <glm/gtx/easing.hpp>

namespace platform {

/// The usual in/out/in-out families, plus `Flash`. In-out curves are symmetric about the middle.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  /// Three straight legs of equal length: to the end, back to the start, to the end again.
  /// Flash(t) = u for legs 0 and 2 and 1 − u for leg 1, where leg = min(⌊3t⌋, 2), u = 3t − leg.
  Flash,
};

/// The curves behind `EaseValue`.
namespace ease_detail {

/// Throws std::invalid_argument for a value outside `Ease`.
[[noreturn]] void UnknownEase(Ease ease);

/// A curve; it takes its argument as glm's do, so glm's own functions fill the table.
using CurveFunction = float (*)(const float&);

/// `Ease::Flash`.
inline float Flash(const float& t) {
  const float s = 3 * t;
  const float leg = std::min(std::floor(s), 2.0f);
  const float u = s - leg;
  return leg == 1 ? 1 - u : u;
}

/// `Ease::InOutBounce`. glm 0.9.9.8 mirrors the first half the wrong way (it falls from 0.5 to
/// 0; fixed upstream after that release), so the curve is put together from glm's halves.
inline float InOutBounce(const float& t) {
  return t < 0.5f ? 0.5f * glm::bounceEaseIn(2 * t) : 0.5f * glm::bounceEaseOut(2 * t - 1) + 0.5f;
}

/// The curves in the order of `Ease`. A table rather than a switch: one call, no dispatch, for
/// each running tween's every step.
inline constexpr CurveFunction kCurves[] = {
    &glm::linearInterpolation<float>,
    &glm::sineEaseIn<float>,
    &glm::sineEaseOut<float>,
    &glm::sineEaseInOut<float>,
    &glm::quadraticEaseIn<float>,
    &glm::quadraticEaseOut<float>,
    &glm::quadraticEaseInOut<float>,
    &glm::cubicEaseIn<float>,
    &glm::cubicEaseOut<float>,
    &glm::cubicEaseInOut<float>,
    &glm::quarticEaseIn<float>,
    &glm::quarticEaseOut<float>,
    &glm::quarticEaseInOut<float>,
    &glm::quinticEaseIn<float>,
    &glm::quinticEaseOut<float>,
    &glm::quinticEaseInOut<float>,
    &glm::exponentialEaseIn<float>,
    &glm::exponentialEaseOut<float>,
    &glm::exponentialEaseInOut<float>,
    &glm::circularEaseIn<float>,
    &glm::circularEaseOut<float>,
    &glm::circularEaseInOut<float>,
    &glm::elasticEaseIn<float>,
    &glm::elasticEaseOut<float>,
    &glm::elasticEaseInOut<float>,
    &glm::backEaseIn<float>,
    &glm::backEaseOut<float>,
    &glm::backEaseInOut<float>,
    &glm::bounceEaseIn<float>,
    &glm::bounceEaseOut<float>,
    &InOutBounce,
    &Flash,
};
static_assert(std::size(kCurves) == static_cast<std::size_t>(Ease::Flash) + 1, "one curve per Ease");

/// The curve at 0 < t < 1, without pinning the ends.
inline float Curve(Ease ease, float t) {
  const auto i = static_cast<std::size_t>(ease);
  if (i >= std::size(kCurves)) UnknownEase(ease);
  return kCurves[i](t);
}

}  // namespace ease_detail

/// The eased value of `t`, which is clamped to 0..1. Every curve gives exactly 0 at t = 0 and
/// exactly 1 at t = 1; elastic and back curves leave 0..1 in between. Inline: every running
/// tween asks once per step.
inline float EaseValue(Ease ease, float t) {
  // The exponential curves stop 2^-10 short of their ends and the trigonometric ones miss by
  // rounding; a tween must start and land exactly, so the ends are pinned for every curve.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return ease_detail::Curve(ease, t);
}

}  // namespace platform
