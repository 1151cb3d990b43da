#pragma once
/// A TrueType file checked before stb_truetype reads it. stb_truetype trusts every offset and
/// count in the file, so a truncated or damaged font would have it read out of bounds or recurse
/// for ever; this walks every table it will touch, the way it will touch them, within the bytes
/// there are.

#include <cstdint>
#include <span>
#include <string>

namespace platform {

/// What makes `font` unsafe or unusable for stb_truetype, or empty when it is neither: a single
/// TrueType-outline font (not a collection, not CFF) whose table directory, head, hhea, hmtx,
/// maxp, loca, glyf, cmap, kern and GPOS tables are all within the file and consistent.
std::string TrueTypeProblem(std::span<const std::uint8_t> font);

}  // namespace platform
