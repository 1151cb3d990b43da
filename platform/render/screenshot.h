#pragma once
/// Frames as images: read back from the framebuffer and written as PNG files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// RGBA pixels, rows from the top.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  /// The pixel at column x, row y counted from the top.
  Rgba8 At(int x, int y) const;
};

/// The current framebuffer's pixels (the frame just drawn, before it is shown), top row first.
FrameImage ReadFramebuffer(int width, int height);

/// Writes `image` as an opaque PNG, replacing the file atomically; false with `why` on failure.
bool WritePng(const std::filesystem::path& path, const FrameImage& image, std::string* why);

}  // namespace platform
