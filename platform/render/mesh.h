#pragma once
/// Triangle meshes as the renderer draws them: positions and normals in the mesh's own space.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// One corner of a mesh triangle.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length, pointing out of the surface
};

/// An indexed triangle list. Triangles wind counter-clockwise about their outward normal
/// (cross(b - a, c - a) points out of the surface).
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  Vec3 boundsCenter{0, 0, 0};          // a sphere around every vertex, for culling
  float boundsRadius = 0;

  /// Sets the bounding sphere from the vertices; call after filling them.
  void ComputeBounds();
  /// Adds a vertex and returns its index.
  std::uint32_t Add(const Vec3& position, const Vec3& normal);
  /// Adds the triangle a, b, c (indices of vertices already added).
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  /// Adds the quad a, b, c, d (counter-clockwise about its outward normal) as two triangles.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
};

}  // namespace platform
