#pragma once
// Inside the navigation layer only: the fast build for tiles laid on a grid.
//
// When every walkable box is an axis-aligned rectangle seen from above, the mesh comes straight
// from their top faces (see GridCells): covered cells at one height merge into rectangles, and
// each rectangle becomes one polygon with a vertex wherever a neighbour's corner meets its sides,
// so neighbouring polygons share whole edges. Neighbours connect when their heights differ by no
// more than the climb. No voxels, no contour tracing: the cost grows with the number of faces,
// not their area, and a formation of equal tiles is a single polygon.

#include <span>

#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/walkable_box.h"

namespace platform {

/// How a grid build ended.
enum class GridBuild {
  Done,     ///< `out` holds the mesh, or is empty when nothing is walkable
  OffGrid,  ///< some box is turned off the grid (not a multiple of 90° about y, or tilted)
  Failed,   ///< more cells than Detour can hold in one tile
};

/// Builds the mesh from the boxes' top faces (see above).
GridBuild BuildGridMesh(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out);

}  // namespace platform
