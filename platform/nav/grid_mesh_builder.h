#pragma once
// Inside the navigation layer only: the fast build for tiles laid on a grid.
//
// When every walkable box is an axis-aligned rectangle seen from above, the mesh comes straight
// from their top faces (see GridCells): covered cells at one height merge into rectangles, and
// each rectangle becomes one polygon with a vertex wherever a neighbour's corner meets its sides,
// so neighbouring polygons share whole edges. Neighbours connect when their heights differ by no
// more than the climb. No voxels, no contour tracing: the cost grows with the number of faces,
// not their area, and a formation of equal tiles is a single polygon.

#include <cstddef>
#include <memory>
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

/// Builds meshes from the boxes' top faces (see above), keeping its working memory from one
/// build to the next: a surface rebuilt as the formation changes allocates only when its mesh
/// grows past any it built before.
class GridMeshBuilder {
 public:
  /// Boxes a builder has room for from the start (a formation has a few dozen).
  static constexpr std::size_t kRoomBoxes = 256;

  GridMeshBuilder();
  ~GridMeshBuilder();
  GridMeshBuilder(const GridMeshBuilder&) = delete;
  GridMeshBuilder& operator=(const GridMeshBuilder&) = delete;

  GridBuild Build(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out);

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

/// One build by a builder of its own.
GridBuild BuildGridMesh(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out);

}  // namespace platform
