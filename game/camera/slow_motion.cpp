/*
 * Divides the time scale, physics step and longest frame by slowFactor, then sets the scale to 1
 * and multiplies the other two back. Init must run before Apply, which uses its newTimeScale.
 * slowFactor must not change until OnEnd has run, or the steps come back wrong.
 */
#include "game/camera/slow_motion.h"

#include <cmath>
#include <sstream>

#include "game/camera/behaviour_extension.h"
#include "platform/core/log.h"

namespace game {

using platform::Time;

namespace {
// A factor of zero or less would stop the physics step from ever ending a frame.
bool UsableFactor(float factor) {
  if (factor > 0 && std::isfinite(factor)) return true;
  platform::Log::Warning("SlowMotion: slowFactor must be a number above 0; slow motion skipped");
  return false;
}
}  // namespace

void SlowMotion::Init() {
  if (!UsableFactor(slowFactor)) return;
  newTimeScale = Time::timeScale() / slowFactor;
  std::ostringstream line;
  line << newTimeScale;
  platform::Log::Info(line.str());
}

void SlowMotion::Apply(float maxAmount, std::function<void()> endCallback, float delay) {
  callback = std::move(endCallback);
  if (!UsableFactor(slowFactor)) return;
  BehaviourExtension::StartDelayed(
      *this,
      [this, maxAmount] {
        Time::SetTimeScale(newTimeScale);
        // With slowFactor 2 and a starting scale of 1, a step of 0.02 becomes 0.01 at scale 0.5:
        // still 50 per real second.
        Time::SetFixedDeltaTime(Time::fixedDeltaTime() / slowFactor);
        Time::SetMaximumDeltaTime(Time::maximumDeltaTime() / slowFactor);
        StartTask(OnEnd(maxAmount));
      },
      delay);
}

platform::Task SlowMotion::OnEnd(float maxAmount) {
  // Real seconds, because scaled ones would stretch with the slowdown.
  co_await platform::WaitRealSeconds(maxAmount);
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(Time::fixedDeltaTime() * slowFactor);
  Time::SetMaximumDeltaTime(Time::maximumDeltaTime() * slowFactor);
  if (callback) callback();
}

}  // namespace game
