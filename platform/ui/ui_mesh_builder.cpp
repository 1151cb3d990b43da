/*
 * Projects an element's flat quads onto the screen and appends each to the draw list as four
 * vertices and six indices. Begin has to run before an element's quads, because Quad reads the
 * matrix, group alpha and camera it stores. With a camera every corner goes through ToScreen;
 * without one the corners are built from the matrix columns. Runs of quads with one texture share
 * a command, even across elements.
 */
#include "platform/ui/ui_mesh_builder.h"

#include <cstdint>

#include "platform/render/camera.h"

namespace platform {

void UiMeshBuilder::Begin(const Mat4& localToWorld, float groupAlpha, const Camera* camera) {
  matrix_ = localToWorld;
  groupAlpha_ = groupAlpha;
  camera_ = camera;
  bool visible = true;
  // Measures how long the local unit y vector is on screen: an overlay matrix that scales y by 2
  // gives 2. Under a perspective camera the figure holds at the element's origin only.
  const Vec3 origin = ToScreen({0, 0, 0}, visible);
  const Vec3 up = ToScreen({0, 1, 0}, visible);
  pixelsPerUnit_ = visible ? glm::length(Vec2(up - origin)) : 1.0f;
}

Vec3 UiMeshBuilder::ToScreen(const Vec3& local, bool& visible) const {
  const Vec3 world(matrix_ * Vec4(local, 1));
  if (!camera_) return world;
  const Vec3 screen = camera_->WorldToScreenPoint(world);
  // Only ever lowers the flag, so one variable can gather the result of several calls.
  visible = visible && screen.z >= camera_->nearClipPlane();
  return screen;
}

void UiMeshBuilder::Quad(const UiTexture* texture, const Vec2& min, const Vec2& max, const Vec2& uvTopLeft,
                         const Vec2& uvBottomRight, const Rgba& color) {
  if (max.x <= min.x || max.y <= min.y) return;
  Rgba c = color;
  c.a *= groupAlpha_;
  if (c.a <= 0) return;
  // Counter-clockwise in the element's plane: bottom-left, bottom-right, top-right, top-left.
  Vec2 corners[4];
  if (camera_) {
    bool visible = true;
    corners[0] = Vec2(ToScreen({min.x, min.y, 0}, visible));
    corners[1] = Vec2(ToScreen({max.x, min.y, 0}, visible));
    corners[2] = Vec2(ToScreen({max.x, max.y, 0}, visible));
    corners[3] = Vec2(ToScreen({min.x, max.y, 0}, visible));
    if (!visible) return;
  } else {
    // On an overlay the map is affine: one corner and two edges give all four.
    const Vec2 x(matrix_[0]), y(matrix_[1]);
    corners[0] = Vec2(matrix_[3]) + x * min.x + y * min.y;
    const Vec2 across = x * (max.x - min.x), up = y * (max.y - min.y);
    corners[1] = corners[0] + across;
    corners[2] = corners[1] + up;
    corners[3] = corners[0] + up;
  }
  const Vec2 uvs[4] = {{uvTopLeft.x, uvBottomRight.y}, uvBottomRight, {uvBottomRight.x, uvTopLeft.y}, uvTopLeft};
  const auto base = static_cast<std::uint32_t>(list_.vertices.size());
  list_.vertices.resize(base + 4);
  UiVertex* v = list_.vertices.data() + base;
  for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], c};
  const auto first = static_cast<std::uint32_t>(list_.indices.size());
  list_.indices.resize(first + 6);
  std::uint32_t* index = list_.indices.data() + first;
  const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
  // Indices count from the start of the whole list: with 8 vertices already there, the quad gets
  // 8, 9, 10, 8, 10, 11.
  for (int i = 0; i < 6; ++i) index[i] = base + order[i];
  // Only the last command may grow; joining an earlier one would draw this quad beneath whatever
  // came between.
  if (list_.commands.empty() || list_.commands.back().texture != texture) {
    list_.commands.push_back({texture, first, 0});
  }
  list_.commands.back().indexCount += 6;
}

}  // namespace platform
