/*
 * Turns axis-aligned boxes into a grid of top heights whose lines run along the boxes' own edges,
 * so cells vary in size. Fill reduces each box to its top face, sorts and merges the faces' edges
 * into breaks along x and z, then raises each cell to the highest face over it. One box that is
 * off the axes fails the whole fill.
 */
#include "platform/nav/grid_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kAxisTolerance = 1e-4f;  // relative: how far off an axis a box edge may lean
constexpr float kWeld = 1e-3f;           // face edges this close are one edge (float noise of transforms)
constexpr float kEmpty = -std::numeric_limits<float>::infinity();

using Face = GridCells::Face;

bool OnGrid(const WalkableBox& box, Face& face) {
  const Vec3 ax(box.toWorld[0]), ay(box.toWorld[1]), az(box.toWorld[2]);
  const float lx = glm::length(ax), ly = glm::length(ay), lz = glm::length(az);
  const bool upright = std::abs(ax.y) <= kAxisTolerance * lx && std::abs(az.y) <= kAxisTolerance * lz &&
                       std::abs(ay.x) + std::abs(ay.z) <= kAxisTolerance * ly;
  const bool squared = (std::abs(ax.x) <= kAxisTolerance * lx || std::abs(ax.z) <= kAxisTolerance * lx) &&
                       (std::abs(az.x) <= kAxisTolerance * lz || std::abs(az.z) <= kAxisTolerance * lz);
  if (!upright || !squared) return false;
  const Vec3 centre(box.toWorld[3]);
  // The matrix columns are the box's full edge vectors, so a quarter turn about the vertical only
  // swaps which one supplies the x extent.
  const float halfX = (std::abs(ax.x) + std::abs(az.x)) * 0.5f;
  const float halfZ = (std::abs(ax.z) + std::abs(az.z)) * 0.5f;
  face = {centre.x - halfX, centre.x + halfX, centre.z - halfZ, centre.z + halfZ, centre.y + std::abs(ay.y) * 0.5f};
  return true;
}

// The distinct edge positions along one axis, near-equal ones merged.
void Breaks(std::vector<float>& values) {
  std::sort(values.begin(), values.end());
  std::size_t kept = 0;
  for (float v : values) {
    // Compared with the last kept value, so close values cannot chain: 0, 0.0008 and 0.0016 keep 0
    // and 0.0016.
    if (kept == 0 || v - values[kept - 1] > kWeld) values[kept++] = v;
  }
  values.resize(kept);
}

int BreakIndex(const std::vector<float>& breaks, float v) {
  // Merging keeps the smallest of close values, so the search starts a weld lower to find it:
  // 0.0008 finds the break at 0.
  return static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), v - kWeld) - breaks.begin());
}

}  // namespace

bool GridCells::Covered(int i, int k) const { return height[Index(i, k)] != kEmpty; }

void GridCells::Reserve(std::size_t boxes, std::size_t cells) {
  faces.reserve(boxes);
  xs.reserve(2 * boxes);
  zs.reserve(2 * boxes);
  height.reserve(cells);
}

bool GridCells::Fill(std::span<const WalkableBox> boxes) {
  faces.clear();
  for (const WalkableBox& box : boxes) {
    Face f;
    if (!OnGrid(box, f)) return false;
    if (f.x1 - f.x0 > kWeld && f.z1 - f.z0 > kWeld) faces.push_back(f);
  }
  xs.clear();
  zs.clear();
  for (const Face& f : faces) {
    xs.insert(xs.end(), {f.x0, f.x1});
    zs.insert(zs.end(), {f.z0, f.z1});
  }
  Breaks(xs);
  Breaks(zs);
  // Breaks bound one cell fewer than their number; with no faces the clamp gives 0, not -1.
  nx = std::max(0, static_cast<int>(xs.size()) - 1);
  nz = std::max(0, static_cast<int>(zs.size()) - 1);
  height.assign(static_cast<std::size_t>(nx) * nz, kEmpty);
  // With no faces these stay infinite, lowest above highest.
  lowest = std::numeric_limits<float>::infinity();
  highest = -lowest;
  for (const Face& f : faces) {
    const int i1 = BreakIndex(xs, f.x1), k1 = BreakIndex(zs, f.z1);
    for (int k = BreakIndex(zs, f.z0); k < k1; ++k) {
      for (int i = BreakIndex(xs, f.x0); i < i1; ++i) {
        float& h = height[Index(i, k)];
        h = std::max(h, f.top);
      }
    }
    lowest = std::min(lowest, f.top);
    highest = std::max(highest, f.top);
  }
  return true;
}

}  // namespace platform
