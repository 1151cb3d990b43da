#pragma once
/// A line through points in its object's local space, drawn as a flat ribbon facing the camera.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/render_frame.h"
#include "platform/render/renderer.h"

namespace platform {

/// Width changes evenly from `startWidth` at the first point to `endWidth` at the last, in
/// world units. The colour is the material's, unlit. Asset fields: "positions", "startWidth",
/// "endWidth" (and the Renderer's). Bad indices and widths are refused with a warning.
class LineRenderer final : public ComponentOf<LineRenderer, Renderer> {
 public:
  /// Width of a new line at both ends, in world units.
  static constexpr float kDefaultWidth = 0.1f;

  /// How many points the line has; growing adds points at the local origin.
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  /// Point `index` (0 .. positionCount - 1), in local space.
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, const Vec3& local);
  /// Replaces every point.
  void SetPositions(std::span<const Vec3> local);
  /// All the points, in local space.
  const std::vector<Vec3>& positions() const { return positions_; }

  /// Width at the first and at the last point, 0 or more.
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float width);
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float width);

  /// Engine hooks: values read from a file are checked on waking; enabled lines are drawn.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool CheckIndex(int index, const char* what) const;

  std::vector<Vec3> positions_;
  float startWidth_ = kDefaultWidth;
  float endWidth_ = kDefaultWidth;
};

/// Appends the ribbon of `line` as seen from `eye`: two vertices per point, two triangles per
/// segment, in world space. Lines with fewer than two points add nothing.
void BuildRibbon(const LineRenderer& line, const Vec3& eye, std::vector<LineVertex>& vertices,
                 std::vector<std::uint32_t>& indices);

}  // namespace platform
