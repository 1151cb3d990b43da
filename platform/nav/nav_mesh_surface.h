#pragma once
/// The navigation mesh builder the game keeps in its scene and calls on whenever the walkable
/// area changes (a walkable box joins, leaves or moves).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct WalkableBox;
class GridMeshBuilder;

class NavMeshSurface final : public ComponentOf<NavMeshSurface, Component> {
 public:
  /// How `Build` makes the mesh.
  enum class Method {
    Grid,    ///< straight from the faces when all sit on the grid, voxels otherwise
    Voxels,  ///< always Recast's voxel pipeline
  };
  /// How the asset files write a `Method`.
  static constexpr std::array<const char*, 2> kMethodNames{"Grid", "Voxels"};

  /// A grid builder with the default settings.
  NavMeshSurface();
  /// Copies the settings.
  NavMeshSurface(const NavMeshSurface& other);
  /// Leaves the mesh it built in place.
  ~NavMeshSurface() override;

  /// Replaces the engine's navigation mesh with one made, in world space, from the top faces of
  /// the enabled box colliders on active objects of the walkable layers as they stand now. A
  /// walkable layer name the engine does not know is logged as an error and walks nothing. Where faces
  /// overlap the highest wins; neighbouring faces join when their heights differ by no more than
  /// `stepHeight`. Every enabled agent stays: re-seated on the new mesh where a mesh point is
  /// within reach (see NavMeshAgent), off the mesh otherwise. With no faces the mesh is empty.
  void Build();

  /// Names of the layers whose box colliders are walked on. Default {"Default"}.
  const std::vector<std::string>& walkableLayers() const { return walkableLayers_; }
  void SetWalkableLayers(std::vector<std::string> layers) { walkableLayers_ = std::move(layers); }
  /// Default `Method::Grid`.
  Method method() const { return method_; }
  void SetMethod(Method method) { method_ = method; }
  /// Largest step between neighbouring faces an agent walks over, world units. Default 0.4.
  float stepHeight() const { return stepHeight_; }
  void SetStepHeight(float height);
  /// Free height a face needs above it to be walkable (voxel builds). Default 1.
  float agentHeight() const { return agentHeight_; }
  void SetAgentHeight(float height);
  /// Edge of a voxel (voxel builds), world units. Default 0.1.
  float voxelSize() const { return voxelSize_; }
  void SetVoxelSize(float size);

  /// "walkableLayers", "method", "stepHeight", "agentHeight" and "voxelSize".
  void VisitFields(FieldVisitor& v) override;

 private:
  bool CheckPositive(float value, const char* what) const;
  std::uint32_t WalkableLayerMask() const;

  std::vector<std::string> walkableLayers_{"Default"};
  Method method_ = Method::Grid;
  float stepHeight_ = 0.4f;
  float agentHeight_ = 1.0f;
  float voxelSize_ = 0.1f;
  std::vector<WalkableBox> boxes_;                // kept between builds so rebuilding reuses the memory
  std::unique_ptr<GridMeshBuilder> gridBuilder_;  // made at the first build, likewise kept
};

}  // namespace platform
