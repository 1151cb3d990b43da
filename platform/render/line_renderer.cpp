/*
 * Holds a line's points and widths and turns them into a flat ribbon that faces the eye. Points
 * are stored in the object's local space, and BuildRibbon moves them to world space each time it
 * runs. It appends to the caller's vertex and index arrays, so several lines can share one pair.
 * Indexed access goes through CheckIndex, which warns and leaves the points unchanged when the
 * index is out of range.
 */
#include "platform/render/line_renderer.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_checks.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

constexpr const char* kType = "LineRenderer";
constexpr int kMaxPoints = 1 << 20;

bool ValidWidth(float w) { return std::isfinite(w) && w >= 0; }

}  // namespace

bool LineRenderer::CheckIndex(int index, const char* what) const {
  if (index >= 0 && index < positionCount()) return true;
  render_checks::Warn(*this, kType,
                      std::string(what) + ": index " + std::to_string(index) + " is outside 0.." +
                          std::to_string(positionCount() - 1) + "; nothing changes");
  return false;
}

void LineRenderer::SetPositionCount(int count) {
  // Tested before the cast below, which would turn a negative count into a huge size.
  if (count < 0 || count > kMaxPoints) {
    render_checks::Warn(*this, kType,
                        "positionCount must be 0.." + std::to_string(kMaxPoints) + ", got " + std::to_string(count) +
                            "; it stays " + std::to_string(positionCount()));
    return;
  }
  // Growing adds points at the local origin and shrinking drops the last ones; the rest keep their
  // values.
  positions_.resize(static_cast<std::size_t>(count), Vec3(0));
}

Vec3 LineRenderer::GetPosition(int index) const {
  return CheckIndex(index, "GetPosition") ? positions_[static_cast<std::size_t>(index)] : Vec3(0);
}

void LineRenderer::SetPosition(int index, const Vec3& local) {
  if (CheckIndex(index, "SetPosition")) positions_[static_cast<std::size_t>(index)] = local;
}

void LineRenderer::SetPositions(std::span<const Vec3> local) { positions_.assign(local.begin(), local.end()); }

void LineRenderer::SetStartWidth(float width) {
  if (render_checks::Accept(*this, kType, "startWidth", width, startWidth_, ValidWidth(width), "0 or more")) startWidth_ = width;
}

void LineRenderer::SetEndWidth(float width) {
  if (render_checks::Accept(*this, kType, "endWidth", width, endWidth_, ValidWidth(width), "0 or more")) endWidth_ = width;
}

void LineRenderer::Awake() {
  render_checks::Repair(*this, kType, "startWidth", startWidth_, kDefaultWidth, ValidWidth(startWidth_), "0 or more");
  render_checks::Repair(*this, kType, "endWidth", endWidth_, kDefaultWidth, ValidWidth(endWidth_), "0 or more");
}

void LineRenderer::OnEnable() { gameObject().engine().System<RenderSystem>().Add(*this); }
void LineRenderer::OnDisable() { gameObject().engine().System<RenderSystem>().Remove(*this); }

void LineRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v.Field("positions", positions_);
  v.Field("startWidth", startWidth_);
  v.Field("endWidth", endWidth_);
}

void BuildRibbon(const LineRenderer& line, const Vec3& eye, std::vector<LineVertex>& vertices,
                 std::vector<std::uint32_t>& indices) {
  const std::vector<Vec3>& local = line.positions();
  const std::size_t n = local.size();
  // A ribbon needs one segment, and n - 1 divides below, so a single point must not get past here.
  if (n < 2) return;
  const Transform& t = line.transform();
  const Rgba color = line.material().color();
  const auto base = static_cast<std::uint32_t>(vertices.size());
  Vec3 side(0, 1, 0);  // kept from the last good point where the line runs straight at the eye
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = t.TransformPoint(local[i]);
    // The end points stand in for their missing neighbour, so there the direction is that of the
    // one adjoining segment; inner points use the line from previous to next, which shares the
    // bend between both segments.
    const Vec3 prev = t.TransformPoint(local[i == 0 ? 0 : i - 1]);
    const Vec3 next = t.TransformPoint(local[i + 1 == n ? i : i + 1]);
    const Vec3 along = next - prev, toEye = eye - p;
    const Vec3 across = glm::cross(along, toEye);
    const float len = glm::length(across);
    // The cross product's length is both lengths times the sine of the angle between them, so this
    // asks for a sine above 1e-6 whatever the scale. Coinciding neighbours give zero and also keep
    // the previous side.
    if (len > 1e-6f * glm::length(along) * glm::length(toEye) && len > 0) side = across / len;
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    // Width runs evenly by point number, not by distance: three points from width 1 to 3 get
    // halves 0.5, 1 and 1.5. The transform's scale does not affect it.
    const float half = 0.5f * (line.startWidth() + (line.endWidth() - line.startWidth()) * f);
    vertices.push_back({p - side * half, color});
    vertices.push_back({p + side * half, color});
  }
  // Point i owns vertices base + 2i and base + 2i + 1, and each segment joins two such pairs with
  // two triangles. With base 10, the first segment is 10, 11, 13 and 10, 13, 12.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t a = base + 2 * i;
    indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace platform
