// The one translation unit holding stb_image, PNG only. STB_IMAGE_STATIC keeps its symbols
// private, so another layer using the same header can never clash with this copy.

#include "platform/ui/png_file.h"

#include <optional>

#include "platform/files/files.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// A header may claim any size; one past what a UI sprite could be is refused before any pixel
// memory is taken for it.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace platform {

namespace {

// Far more than any sprite the game draws.
constexpr std::size_t kMaxPngBytes = std::size_t{16} << 20;

}  // namespace

std::string ReadPngFile(const std::string& file, UiTexture& out) {
  std::string why;
  const std::optional<std::string> bytes = files::ReadAllText(file, &why, kMaxPngBytes);
  if (!bytes) {
    // The caller names the file; only the reason is wanted here.
    const std::size_t reason = why.rfind("': ");
    return files::Exists(file) && reason != std::string::npos ? why.substr(reason + 3) : "missing or unreadable";
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w,
                                          &h, &channels, 4);
  if (!pixels) return std::string("not a PNG image (") + stbi_failure_reason() + ")";
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  ++out.version;
  stbi_image_free(pixels);
  return "";
}

}  // namespace platform
