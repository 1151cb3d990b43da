/*
 * Turns the walkable boxes of the scene into a navigation mesh and installs it in the
 * NavigationWorld. Build turns layer names into a mask, collects matching boxes, then runs the
 * grid or voxel builder on them. The new mesh is installed only after a successful build, so a
 * failure leaves the current one in use. Setters only store values, which count from the next
 * Build.
 */
#include "platform/nav/nav_mesh_surface.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/nav/grid_mesh_builder.h"
#include "platform/nav/navigation_world.h"
#include "platform/nav/voxel_mesh_builder.h"

namespace platform {

NavMeshSurface::NavMeshSurface() = default;

// boxes_ and gridBuilder_ are working memory and are not copied; the copy makes its own builder
// when it first needs one.
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : ComponentOf(other),
      walkableLayers_(other.walkableLayers_),
      method_(other.method_),
      stepHeight_(other.stepHeight_),
      agentHeight_(other.agentHeight_),
      voxelSize_(other.voxelSize_) {}

// Defined here, where GridMeshBuilder is a complete type, as unique_ptr needs to delete it; the
// header only declares it.
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::CheckPositive(float value, const char* what) const {
  if (std::isfinite(value) && value > 0) return true;
  gameObject().engine().log().Write(
      LogLevel::Error, "NavMeshSurface on '" + gameObject().name() + "': " + what + " must be above 0; kept the old value");
  return false;
}

void NavMeshSurface::SetStepHeight(float height) {
  if (CheckPositive(height, "step height")) stepHeight_ = height;
}

void NavMeshSurface::SetAgentHeight(float height) {
  if (CheckPositive(height, "agent height")) agentHeight_ = height;
}

void NavMeshSurface::SetVoxelSize(float size) {
  if (CheckPositive(size, "voxel size")) voxelSize_ = size;
}

std::uint32_t NavMeshSurface::WalkableLayerMask() const {
  const LayerNames& names = gameObject().engine().layers();
  std::uint32_t mask = 0;
  for (const std::string& name : walkableLayers_) {
    const int layer = names.NameToLayer(name);
    if (layer >= 0) {
      // Each layer sets the bit of its number, so layers 0 and 3 give 1 | 8 = 9; a name listed
      // twice changes nothing.
      mask |= 1u << layer;
    } else {
      gameObject().engine().log().Write(LogLevel::Error, "NavMeshSurface on '" + gameObject().name() + "': walkable layer '" +
                                                             name + "' is not a layer (" + names.List() + ")");
    }
  }
  return mask;
}

void NavMeshSurface::Build() {
  Engine& engine = gameObject().engine();
  CollectWalkableBoxes(engine, WalkableLayerMask(), boxes_);
  const MeshBuildSettings settings{stepHeight_, agentHeight_, voxelSize_};
  NavMeshData data;
  bool built = false;
  if (method_ == Method::Grid) {
    if (!gridBuilder_) {
      gridBuilder_ = std::make_unique<GridMeshBuilder>();
      boxes_.reserve(GridMeshBuilder::kRoomBoxes);
    }
    switch (gridBuilder_->Build(boxes_, settings, data)) {
      // Done also covers no walkable faces: data is then empty and still gets installed, replacing
      // the old mesh.
      case GridBuild::Done: built = true; break;
      // The grid builder gives up on turned boxes before producing data, so the voxel builder
      // starts from the same boxes and an empty result.
      case GridBuild::OffGrid: built = BuildVoxelMesh(boxes_, settings, data); break;
      // No voxel attempt follows here; built stays false and the error below is logged.
      case GridBuild::Failed: break;
    }
  } else {
    built = BuildVoxelMesh(boxes_, settings, data);
  }
  if (!built) {
    engine.log().Write(LogLevel::Error, "NavMeshSurface on '" + gameObject().name() +
                                            "': the navigation mesh could not be built; the old one stays");
    return;
  }
  engine.System<NavigationWorld>().Install(std::move(data));
}

void NavMeshSurface::VisitFields(FieldVisitor& v) {
  v.Field("walkableLayers", walkableLayers_);
  v.Field("method", method_, kMethodNames);
  v.Field("stepHeight", stepHeight_);
  v.Field("agentHeight", agentHeight_);
  v.Field("voxelSize", voxelSize_);
}

}  // namespace platform
