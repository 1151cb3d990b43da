/*
 * Builds an indexed triangle list: Add returns the index that Triangle and Quad take, and
 * ComputeBounds fits a sphere to the finished vertices.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Mesh::ComputeBounds() {
  if (vertices.empty()) {
    boundsCenter = Vec3(0);
    boundsRadius = 0;
    return;
  }
  // The box centre is a good enough sphere centre for the convex shapes drawn here.
  Vec3 lo = vertices.front().position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  boundsCenter = (lo + hi) * 0.5f;
  float r2 = 0;
  // Comparing squared distances leaves one square root for the end; vertices at x = 0 and x = 2
  // give centre 1, radius 1.
  for (const MeshVertex& v : vertices) r2 = std::max(r2, glm::dot(v.position - boundsCenter, v.position - boundsCenter));
  boundsRadius = std::sqrt(r2);
}

std::uint32_t Mesh::Add(const Vec3& position, const Vec3& normal) {
  vertices.push_back({position, normal});
  return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Mesh::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

void Mesh::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Both halves keep the quad's winding and share the edge a-c.
  Triangle(a, b, c);
  Triangle(a, c, d);
}

}  // namespace platform
