#pragma once
/// Reading PNG files into UI textures (stb_image).

#include <string>

#include "platform/ui/ui_draw_list.h"

namespace platform {

/// Decodes `file` into `out` as RGBA8, rows from the top. On failure returns why ("missing or
/// unreadable", "not a PNG image ...") and leaves `out` as it was; on success returns "". Only a
/// regular file of at most 16 MiB is read, and an image wider or taller than 8192 is refused.
std::string ReadPngFile(const std::string& file, UiTexture& out);

}  // namespace platform
