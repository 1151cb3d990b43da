#pragma once
/// The critically damped spring the camera rig follows its focus with.

#include <algorithm>

#include "platform/core/math.h"

namespace game {

/// Moves `current` towards `goal` over about `smoothTime` seconds, carrying `velocity` between
/// calls; never passes the goal (it lands on it and stops instead). No speed limit.
inline platform::Vec3 SmoothDamp(platform::Vec3 current, platform::Vec3 goal, platform::Vec3& velocity, float smoothTime,
                                 float deltaTime) {
  const float s = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / s;
  const float x = omega * deltaTime;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const platform::Vec3 change = current - goal;
  const platform::Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  platform::Vec3 result = goal + (change + temp) * k;
  if (glm::dot(goal - current, result - goal) > 0) {
    result = goal;
    velocity = platform::Vec3(0);
  }
  return result;
}

}  // namespace game
