#pragma once
/// A character's pose: for each named part, how far it is turned and shifted from its rest pose.

#include <array>
#include <cstddef>

#include "platform/core/math.h"

namespace platform {

/// The parts a character is built from. Head, arms and legs hang under Body, so the body's
/// turns and shifts carry them.
enum class CharacterPart { Body, Head, ArmL, ArmR, LegL, LegR };

/// How many parts a character has.
inline constexpr std::size_t kCharacterPartCount = 6;

/// The names the part objects carry, in `CharacterPart` order.
inline constexpr std::array<const char*, kCharacterPartCount> kCharacterPartNames{"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};

/// One part's offset from rest.
struct PartPose {
  /// Turn in the part's rest frame, applied after its rest rotation.
  Quat rotation{1, 0, 0, 0};
  /// Shift in the parent's frame, in body heights (Body's rest height above the character's
  /// origin), so one set of clips fits characters of every size.
  Vec3 offset{0, 0, 0};
};

/// Every part's offset; the default is the rest pose.
struct CharacterPose {
  std::array<PartPose, kCharacterPartCount> parts{};

  /// The offset of `part`.
  PartPose& operator[](CharacterPart part) { return parts[static_cast<std::size_t>(part)]; }
  /// The offset of `part`.
  const PartPose& operator[](CharacterPart part) const { return parts[static_cast<std::size_t>(part)]; }
};

/// `from` at `weight` 0, `to` at 1, part by part (rotations along the shorter arc).
CharacterPose Blend(const CharacterPose& from, const CharacterPose& to, float weight);

}  // namespace platform
