/*
 * Mixes two poses part by part, slerping turns and lerping shifts; the weight is not clamped, so
 * callers keep it within 0 to 1.
 */
#include "platform/render/character_pose.h"

namespace platform {

CharacterPose Blend(const CharacterPose& from, const CharacterPose& to, float weight) {
  CharacterPose out;
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
    out.parts[i].rotation = glm::slerp(from.parts[i].rotation, to.parts[i].rotation, weight);
    out.parts[i].offset = glm::mix(from.parts[i].offset, to.parts[i].offset, weight);
  }
  return out;
}

}  // namespace platform
