// Images read for the UI: only regular files, and never a header that asks for gigabytes.

#include "platform/ui/png_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A PNG signature and an IHDR chunk claiming `width` x `height` RGBA pixels, with no data.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  // Holds no zero byte, so it can be built from a plain literal, unlike the pieces below.
  std::string png = "\x89PNG\r\n\x1a\n";
  // The length is passed because the literal starts with zero bytes, where a plain C string would
  // end. The 13 bytes announced are width, height and five more.
  png += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (const std::uint32_t v : {width, height}) {
    // PNG stores numbers with the high byte first: 100000 is written as 00 01 86 a0.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  }
  png += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');  // 8-bit RGBA; CRC left blank
  return png;
}

TEST(PngFile, WhatIsNoImageOrFarTooLargeIsRefusedAndLeavesTheTextureBe) {
  const fs::path dir = fs::temp_directory_path() / ("gridswarmer-png-" + std::to_string(::getpid()));
  // Remains of an earlier run would make mkfifo and create_symlink fail.
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  // Opening a FIFO can wait forever for a writer, and /dev/zero never ends, so both must be
  // refused by their file type. The huge header claims 100000 x 100000 pixels of 4 bytes, or 40
  // GB.
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, "missing or unreadable"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"text", [](const fs::path& p) { std::ofstream(p) << "not an image"; }, "not a PNG image"},
      {"a huge header", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << PngHeader(100000, 100000); },
       "not a PNG image"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path file = dir / ("case" + std::to_string(i) + ".png");
    c.make(file);
    UiTexture texture;
    // A mark that a refused read must leave in place.
    texture.width = 3;
    const std::string error = ReadPngFile(file.string(), texture);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.version, UiTexture{}.version);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
