// Fonts checked before the TrueType reader sees them: the shipped one passes, and damaged ones
// (truncated, with offsets or counts that point outside, with a glyph made of itself) are
// refused with a reason instead of being read out of bounds.

#include "platform/ui/font_check.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/ui/font.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kShippedFont = GRIDSWARMER_FIXTURES_DIR "/../../assets/fonts/DejaVuSans-Bold.ttf";

Bytes Shipped() {
  std::ifstream in(kShippedFont, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

// The directory entry of a table: where its offset and length are written.
std::size_t Entry(const Bytes& b, const char* tag) {
  for (std::size_t i = 0; i < U16(b, 4); ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(entry))) return entry;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
std::size_t TableAt(const Bytes& b, const char* tag) { return U32(b, Entry(b, tag) + 8); }

// The first glyph drawn from parts, turned into a part of itself.
void MakeACompositeOfItself(Bytes& b) {
  const bool longLoca = U16(b, TableAt(b, "head") + 50) == 1;
  const std::size_t loca = TableAt(b, "loca"), glyf = TableAt(b, "glyf");
  const std::size_t glyphs = U16(b, TableAt(b, "maxp") + 4);
  for (std::size_t g = 0; g < glyphs; ++g) {
    const std::size_t start = longLoca ? U32(b, loca + 4 * g) : 2u * U16(b, loca + 2 * g);
    const std::size_t end = longLoca ? U32(b, loca + 4 * g + 4) : 2u * U16(b, loca + 2 * g + 2);
    if (end > start && U16(b, glyf + start) == 0xffff) {
      Put16(b, glyf + start + 12, static_cast<std::uint16_t>(g));
      return;
    }
  }
  ADD_FAILURE() << "no composite glyph";
}

TEST(FontCheck, TheShippedFontPasses) { EXPECT_EQ(TrueTypeProblem(Shipped()), ""); }

TEST(FontCheck, DamagedFontsAreRefusedWithAReason) {
  const Bytes shipped = Shipped();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "too short"},
      {"the header only", [](Bytes& b) { b.resize(12); }, "table directory"},
      {"cut in the directory", [](Bytes& b) { b.resize(100); }, "table directory"},
      {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "runs past the end of the file"},
      {"its last table cut short", [](Bytes& b) { b.resize(b.size() - 64); }, "runs past the end of the file"},
      {"a table longer than the file", [](Bytes& b) { Put16(b, Entry(b, "glyf") + 12, 0xffff); }, "runs past"},
      {"no character map", [](Bytes& b) { b[Entry(b, "cmap")] = 'x'; }, "no 'cmap' table"},
      {"a collection", [](Bytes& b) { std::copy_n("ttcf", 4, b.begin()); }, "font collection"},
      {"CFF outlines", [](Bytes& b) { std::copy_n("OTTO", 4, b.begin()); }, "CFF"},
      {"no units per em", [](Bytes& b) { Put16(b, TableAt(b, "head") + 18, 0); }, "units per em"},
      {"no horizontal metrics", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0); }, "horizontal metrics"},
      {"more glyphs than metrics or locations", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xffff); }, "too short"},
      {"a glyph beyond its table",
       [](Bytes& b) {
         const bool longLoca = U16(b, TableAt(b, "head") + 50) == 1;
         const std::size_t loca = TableAt(b, "loca");
         if (longLoca) {
           b[loca + 8] = 0x7f;
         } else {
           Put16(b, loca + 4, 0xffff);
         }
       },
       "outside the 'glyf' table"},
      {"a glyph made of itself", MakeACompositeOfItself, "nested too deep or of itself"},
      {"a character map beyond its table",
       [](Bytes& b) {
         const std::size_t cmap = TableAt(b, "cmap");
         for (std::size_t i = 0; i < U16(b, cmap + 2); ++i) b[cmap + 4 + 8 * i + 4] = 0x7f;
       },
       "outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes font = shipped;
    c.damage(font);
    EXPECT_NE(TrueTypeProblem(font).find(c.says), std::string::npos) << TrueTypeProblem(font);
  }
}

// Random damage, seeded so that a failure repeats: whatever the check lets through must load,
// measure and rasterise every printable character without reading out of bounds (the sanitizer
// build is what watches that).
TEST(FontCheck, WhatPassesTheCheckIsSafeToDraw) {
  const Bytes shipped = Shipped();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("gridswarmer-font-" + std::to_string(::getpid()) + ".ttf");
  std::mt19937 random(7);
  int passed = 0;
  for (int round = 0; round < 60; ++round) {
    Bytes font = shipped;
    const int flips = 1 + round % 8;
    for (int f = 0; f < flips; ++f) {
      // Mostly the tables' headers and the directory, where a flip matters most.
      const std::size_t span = round % 2 ? 4096 : font.size();
      font[random() % span] = static_cast<std::uint8_t>(random());
    }
    if (!TrueTypeProblem(font).empty()) continue;
    ++passed;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    try {
      Font loaded(file.string());
      GlyphBitmap bitmap;
      for (char32_t c = 32; c < 127; ++c) {
        loaded.Advance(c);
        loaded.Kerning(c, 'A');
        loaded.Rasterise(c, 24, bitmap);
      }
    } catch (const AssetError&) {
    }
  }
  std::filesystem::remove(file);
  EXPECT_GT(passed, 0);  // some damage is harmless, and those fonts were drawn
}

}  // namespace
}  // namespace platform
