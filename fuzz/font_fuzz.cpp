// The font check: any bytes are refused or are safe for the TrueType reader to measure and draw.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/font.h"
#include "platform/ui/font_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!platform::TrueTypeProblem(bytes).empty()) return 0;
  try {
    const platform::Font font("fuzz.ttf", std::move(bytes));
    platform::GlyphBitmap bitmap;
    for (char32_t c : {U'A', U'g', U'0', U' ', U'%', U'\u00e9'}) {
      font.Advance(c);
      font.Kerning(c, U'V');
      font.Rasterise(c, 20, bitmap);
    }
  } catch (const platform::AssetError&) {
  }
  return 0;
}
