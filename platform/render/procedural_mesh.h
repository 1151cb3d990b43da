#pragma once
/// The built-in shapes a MeshFilter names ("Box", "Capsule" ...), built on the CPU.

#include <array>
#include <string>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform {

/// The shapes, each centred on its object's origin (a Plane lies in y = 0, facing up; round
/// shapes stand along y). A Gem is a cut stone with flat facets: a table on top, a crown down
/// to the girdle and a pointed pavilion below.
enum class MeshShape { Box, RoundedBox, Cylinder, Capsule, Sphere, Cone, Plane, Gem };

/// The shapes' names as asset files spell them, in enumeration order.
inline constexpr std::array<const char*, 8> kMeshShapeNames{"Box",    "RoundedBox", "Cylinder", "Capsule",
                                                            "Sphere", "Cone",       "Plane",    "Gem"};

/// A shape and the sizes it reads; the others are ignored.
struct ShapeParams {
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};         ///< Box, RoundedBox: full extents; Plane: x by z
  float radius = 0.5f;        ///< Cylinder, Capsule, Sphere, Cone; Gem: at the girdle
  float height = 1;           ///< Cylinder, Cone, Gem; Capsule: end to end, caps included
  float cornerRadius = 0.1f;  ///< RoundedBox: radius of its edges and corners
  int segments = 16;          ///< round shapes: steps around the y axis (a Gem's facets), 3..256
  friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

/// What is wrong with the parameters (naming the field), or "" when they make a mesh.
std::string CheckShape(const ShapeParams& params);

/// The shape's mesh with its bounds; throws std::invalid_argument when `CheckShape` objects.
Mesh BuildShape(const ShapeParams& params);

}  // namespace platform
