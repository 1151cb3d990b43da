#pragma once
/// Slows the whole game for a span of real time: time scale, physics step and the longest
/// simulated frame together, so physics keeps its steps per real second. Restores speed 1.

#include <functional>

#include "platform/core/engine.h"

namespace game {

class SlowMotion final : public platform::ComponentOf<SlowMotion> {
 public:
  float slowFactor = 2;    ///< how many times slower; above 0
  float newTimeScale = 0;  ///< the slowed time scale, fixed by Init
  std::function<void()> callback;

  /// Fixes the slowed time scale from the time scale now, and logs it.
  void Init();
  /// After `delay` seconds of scaled time, slows the game for `maxAmount` seconds of real time,
  /// then restores it and runs `endCallback`.
  void Apply(float maxAmount, std::function<void()> endCallback, float delay);

  void VisitFields(platform::FieldVisitor& v) override { v.Field("slowFactor", slowFactor); }

 private:
  platform::Task OnEnd(float maxAmount);
};

}  // namespace game
