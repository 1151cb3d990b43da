#pragma once
// Inside the navigation layer only: the walkable geometry of the scene as the mesh builders take
// it, one box per box collider found.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Engine;

/// A box collider in world space: the unit cube [-0.5, 0.5]³ under `toWorld`. Its top face is
/// what agents walk on.
struct WalkableBox {
  Mat4 toWorld;
};

/// How the builders turn boxes into a mesh.
struct MeshBuildSettings {
  float climb = 0.4f;        // largest step up or down between neighbouring faces, world units
  float agentHeight = 1.0f;  // clearance a face needs above it (voxel builds)
  float voxelSize = 0.1f;    // voxel edge (voxel builds)
};

/// The enabled box colliders on active objects whose layer's bit is set in `layerMask`, in
/// creation order of the objects.
void CollectWalkableBoxes(const Engine& engine, std::uint32_t layerMask, std::vector<WalkableBox>& out);

}  // namespace platform
