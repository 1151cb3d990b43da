#include "platform/haptics/haptics.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Haptics::Pulse(float strength, float seconds) {
  if (!enabled_ || strength <= 0 || seconds <= 0) return;
  strength = std::min(strength, 1.0f);
  if (device_) device_->Rumble(strength, static_cast<int>(seconds * 1000 + 0.5f));
  // Three decimals: the trace reads 0.3, not the float's 0.30000001192092896.
  if (engine_.trace().enabled()) engine_.trace().Emit("haptic", {{"strength", std::round(strength * 1000.0) / 1000.0}});
}

}  // namespace platform
