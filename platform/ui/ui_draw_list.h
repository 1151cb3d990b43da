#pragma once
/// What the UI toolkit hands the renderer each frame: screen-space triangles in drawing order.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// An RGBA8 image the UI draws with (font atlas, sprites, rounded-rectangle masks). The renderer
/// uploads it again whenever `version` changes.
struct UiTexture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
  std::uint32_t version = 0;
};

/// One corner of a UI triangle.
struct UiVertex {
  Vec2 position;  // screen pixels, origin bottom-left, y up
  Vec2 uv;        // texture coordinates, (0, 0) at the texture's top-left
  Rgba color;     // straight (not premultiplied) alpha, already multiplied by canvas-group alphas
};

/// A run of indices drawn with one texture (null: plain colour).
struct UiDrawCommand {
  const UiTexture* texture = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

/// The whole UI of one frame, back to front (hierarchy order).
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace platform
