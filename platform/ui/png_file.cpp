// The one translation unit holding stb_image, PNG only. STB_IMAGE_STATIC keeps its symbols
// private, so another layer using the same header can never clash with this copy.

#include "platform/ui/png_file.h"

#include <cstdio>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace platform {

std::string ReadPngFile(const std::string& file, UiTexture& out) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return "missing or unreadable";
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
  std::fclose(f);
  if (!pixels) return std::string("not a PNG image (") + stbi_failure_reason() + ")";
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  ++out.version;
  stbi_image_free(pixels);
  return "";
}

}  // namespace platform
