/*
 * Turns the framebuffer into a top-down RGBA image and saves such an image as an RGB PNG.
 * ReadFramebuffer needs a current GL context and has to run before the buffers are swapped.
 * WritePng encodes wholly in memory before it touches the disk, so a failed encoding leaves an
 * existing file alone.
 */
#include "platform/render/screenshot.h"

#include <cstring>

#include <GLES3/gl3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/files/files.h"

namespace platform {

// x must lie in 0 to width - 1 and y in 0 to height - 1. In an image 10 wide, pixel (3, 2) starts
// at byte (2 * 10 + 3) * 4 = 92.
Rgba8 FrameImage::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

FrameImage ReadFramebuffer(int width, int height) {
  FrameImage image;
  image.width = width;
  image.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  // Rows then follow each other without padding, whatever alignment was set before, as the row
  // size above assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL counts rows from the bottom; images and PNG files from the top.
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
  }
  return image;
}

bool WritePng(const std::filesystem::path& path, const FrameImage& image, std::string* why) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    *why = "no image to write to '" + path.string() + "'";
    return false;
  }
  // Drop alpha: blending leaves the framebuffer's alpha meaningless.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  // Pixel 2, for example, moves from byte 8 to byte 6.
  for (std::size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) std::memcpy(&rgb[j], &image.rgba[i], 3);
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 3, rgb.data(), image.width * 3)) {
    *why = "cannot encode the PNG for '" + path.string() + "'";
    return false;
  }
  std::string error;
  if (!files::WriteAllText(path, png, &error)) {
    *why = "cannot write the screenshot: " + error;
    return false;
  }
  return true;
}

}  // namespace platform
