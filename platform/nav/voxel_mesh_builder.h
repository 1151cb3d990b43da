#pragma once
// Inside the navigation layer only: the general build, Recast's voxel pipeline over the boxes.
// It handles boxes at any angle; the grid build is the fast path when all sit on the grid.

#include <span>

#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/walkable_box.h"

namespace platform {

/// False if Recast fails; true otherwise, with `out` empty when nothing is walkable.
bool BuildVoxelMesh(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out);

}  // namespace platform
