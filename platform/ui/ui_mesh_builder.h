#pragma once
/// Appends one element's quads to the frame's draw list, in screen pixels.

#include "platform/ui/ui_draw_list.h"

namespace platform {

class Camera;

/// Turns quads given in an element's own units into screen-space triangles, and merges quads
/// that share a texture into one draw command.
class UiMeshBuilder {
 public:
  /// Appends to `list`.
  explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

  /// The element drawn next: its local-to-world matrix, the alpha of its canvas groups, and
  /// the camera that projects a world-space canvas (null on an overlay, where world positions
  /// are screen pixels already).
  void Begin(const Mat4& localToWorld, float groupAlpha, const Camera* camera);
  /// Screen pixels per element unit along y, for rasterising text at the size it shows.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// A quad from `min` to `max` (element units) showing the texture between `uvTopLeft` and
  /// `uvBottomRight`; `color` is straight alpha, multiplied by the group alpha here. Quads
  /// reaching behind the camera are left out.
  void Quad(const UiTexture* texture, const Vec2& min, const Vec2& max, const Vec2& uvTopLeft, const Vec2& uvBottomRight,
            const Rgba& color);

 private:
  Vec3 ToScreen(const Vec3& local, bool& visible) const;

  UiDrawList& list_;
  Mat4 matrix_{1.0f};
  const Camera* camera_ = nullptr;
  float groupAlpha_ = 1;
  float pixelsPerUnit_ = 1;
};

}  // namespace platform
