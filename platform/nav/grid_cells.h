#pragma once
// Inside the navigation layer only: the walkable faces of grid-aligned boxes cut into cells.
//
// The distinct x and z edges of all faces cut the plane into a grid of cells (of unequal
// sizes); each cell is empty or covered at the height of the highest face over it.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/nav/walkable_box.h"

namespace platform {

/// The cut-up faces.
struct GridCells {
  /// Cuts the boxes' top faces; false when some box is turned off the grid (not a multiple of
  /// 90° about y, or tilted).
  bool Fill(std::span<const WalkableBox> boxes);
  /// Room for `boxes` faces over `cells` cells, so that filling again allocates nothing.
  void Reserve(std::size_t boxes, std::size_t cells);

  /// No face at all.
  bool empty() const { return nx <= 0 || nz <= 0; }
  /// Cell (i, k) in `height`.
  std::size_t Index(int i, int k) const { return static_cast<std::size_t>(k) * nx + i; }
  /// Some face lies over cell (i, k).
  bool Covered(int i, int k) const;
  /// The highest face over a covered cell.
  float Height(int i, int k) const { return height[Index(i, k)]; }

  std::vector<float> xs;      // cell edges along x, ascending
  std::vector<float> zs;      // cell edges along z, ascending
  int nx = 0;                 // columns
  int nz = 0;                 // rows
  std::vector<float> height;  // per cell, row by row; −∞ when empty
  float lowest = 0;
  float highest = 0;

  /// A box's top face.
  struct Face {
    float x0, x1, z0, z1, top;
  };
  std::vector<Face> faces;  // Fill's working list, kept so that filling again reuses its memory
};

}  // namespace platform
