#include "platform/render/procedural_mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// One face of a box: its outward normal and two axes with cross(u, v) = normal, so corners
// taken (-u,-v) (+u,-v) (+u,+v) (-u,+v) wind counter-clockwise about the normal.
struct Face {
  int n, u, v;  // axis indices
  float sign;   // which side of the n axis
};
constexpr Face kFaces[6] = {{0, 1, 2, 1}, {0, 2, 1, -1}, {1, 2, 0, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 1, 0, -1}};

Vec3 Axis(int i, float length) {
  Vec3 a(0);
  a[i] = length;
  return a;
}

void Box(Mesh& m, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    // For the negative faces the (u, v) pair is already swapped, so both axes keep their sign.
    const Vec3 n = Axis(f.n, f.sign), c = Axis(f.n, f.sign * h[f.n]);
    const Vec3 u = Axis(f.u, h[f.u]), v = Axis(f.v, h[f.v]);
    const std::uint32_t a = m.Add(c - u - v, n), b = m.Add(c + u - v, n), d = m.Add(c + u + v, n), e = m.Add(c - u + v, n);
    m.Quad(a, b, d, e);
  }
}

// Grid coordinates across one face of a rounded box: the flat middle is one step, each rounded
// edge `steps` steps spaced evenly in angle up to the 45 degrees this face covers.
std::vector<float> RoundedCoords(float half, float radius, int steps) {
  std::vector<float> out;
  const float flat = half - radius;
  for (int i = steps; i >= 0; --i)
    out.push_back(-flat - radius * std::tan(kPi / 4 * static_cast<float>(i) / static_cast<float>(steps)));
  for (int i = 0; i <= steps; ++i)
    out.push_back(flat + radius * std::tan(kPi / 4 * static_cast<float>(i) / static_cast<float>(steps)));
  return out;
}

void RoundedBox(Mesh& m, const Vec3& size, float radius, int segments) {
  const Vec3 h = size * 0.5f, inner = h - Vec3(radius);
  const int steps = std::max(2, segments / 8);
  for (const Face& f : kFaces) {
    const std::vector<float> us = RoundedCoords(h[f.u], radius, steps), vs = RoundedCoords(h[f.v], radius, steps);
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (float t : vs) {
      for (float s : us) {
        // A point on the face of the sharp box, pulled onto the rounded one: the nearest point
        // of the inner box plus the radius along the way out.
        Vec3 p(0);
        p[f.n] = f.sign * h[f.n];
        p[f.u] = s;
        p[f.v] = t;
        const Vec3 core = glm::clamp(p, -inner, inner);
        const Vec3 out = glm::normalize(p - core);
        m.Add(core + out * radius, out);
      }
    }
    const auto row = static_cast<std::uint32_t>(us.size());
    for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
      for (std::uint32_t i = 0; i + 1 < row; ++i) {
        const std::uint32_t a = first + j * row + i;
        m.Quad(a, a + 1, a + row + 1, a + row);
      }
    }
  }
}

// A ring of vertices around the y axis at height y with the given radius; `normal` gives each
// vertex's normal from its direction out from the axis. Returns the first index.
template <class NormalFn>
std::uint32_t Ring(Mesh& m, int segments, float y, float radius, NormalFn normal) {
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 out(std::cos(a), 0, std::sin(a));
    m.Add(Vec3(0, y, 0) + out * radius, normal(out));
  }
  return first;
}

// Quads between two rings of segments + 1 vertices, `upper` above `lower`.
void Band(Mesh& m, std::uint32_t upper, std::uint32_t lower, int segments) {
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
    m.Quad(upper + i, upper + i + 1, lower + i + 1, lower + i);
}

// A flat disc closing a ring at height y, facing up or down.
void Cap(Mesh& m, int segments, float y, float radius, bool up) {
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  const std::uint32_t ring = Ring(m, segments, y, radius, [&](const Vec3&) { return n; });
  const std::uint32_t centre = m.Add(Vec3(0, y, 0), n);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    if (up) {
      m.Triangle(centre, ring + i + 1, ring + i);
    } else {
      m.Triangle(centre, ring + i, ring + i + 1);
    }
  }
}

void Cylinder(Mesh& m, float radius, float height, int segments) {
  const auto radial = [](const Vec3& out) { return out; };
  const std::uint32_t top = Ring(m, segments, height / 2, radius, radial);
  const std::uint32_t bottom = Ring(m, segments, -height / 2, radius, radial);
  Band(m, top, bottom, segments);
  Cap(m, segments, height / 2, radius, true);
  Cap(m, segments, -height / 2, radius, false);
}

// Rows of a sphere from the top pole down: each row's polar angle and the height it is shifted
// by (a capsule shifts its two halves apart).
struct SphereRow {
  float theta;
  float shift;
};

void RowsToMesh(Mesh& m, const std::vector<SphereRow>& rows, float radius, int segments) {
  std::vector<std::uint32_t> starts;
  for (const SphereRow& row : rows) {
    const float s = std::sin(row.theta), c = std::cos(row.theta);
    starts.push_back(
        Ring(m, segments, row.shift + c * radius, s * radius, [&](const Vec3& out) { return Vec3(out.x * s, c, out.z * s); }));
  }
  const auto last = static_cast<std::uint32_t>(rows.size() - 1);
  for (std::uint32_t j = 0; j < last; ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      const std::uint32_t a = starts[j] + i, b = a + 1, c = starts[j + 1] + i + 1, d = starts[j + 1] + i;
      // At a pole one edge of the quad has no length: keep only its real triangle.
      if (j != 0) m.Triangle(a, b, c);
      if (j + 1 != last) m.Triangle(a, c, d);
    }
  }
}

void Sphere(Mesh& m, float radius, int segments) {
  const int rows = std::max(3, segments / 2);
  std::vector<SphereRow> r;
  for (int j = 0; j <= rows; ++j) r.push_back({kPi * static_cast<float>(j) / static_cast<float>(rows), 0});
  RowsToMesh(m, r, radius, segments);
}

void Capsule(Mesh& m, float radius, float height, int segments) {
  const int rows = std::max(2, segments / 4);
  const float shift = height / 2 - radius;
  std::vector<SphereRow> r;
  for (int j = 0; j <= rows; ++j) r.push_back({kPi / 2 * static_cast<float>(j) / static_cast<float>(rows), shift});
  for (int j = 0; j <= rows; ++j) r.push_back({kPi / 2 * (1 + static_cast<float>(j) / static_cast<float>(rows)), -shift});
  RowsToMesh(m, r, radius, segments);
}

void Cone(Mesh& m, float radius, float height, int segments) {
  // Each side triangle gets its own apex vertex so the slope's normal stays smooth around.
  const float slope = std::hypot(height, radius);
  const auto slanted = [&](const Vec3& out) { return Vec3(out.x * height, radius, out.z * height) / slope; };
  const std::uint32_t base = Ring(m, segments, -height / 2, radius, slanted);
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    const std::uint32_t apex = m.Add(Vec3(0, height / 2, 0), slanted(Vec3(std::cos(a), 0, std::sin(a))));
    const auto k = static_cast<std::uint32_t>(i);
    m.Triangle(apex, base + k + 1, base + k);
  }
  Cap(m, segments, -height / 2, radius, false);
}

void Plane(Mesh& m, const Vec3& size) {
  const Vec3 n(0, 1, 0);
  const float x = size.x / 2, z = size.z / 2;
  const std::uint32_t a = m.Add({-x, 0, -z}, n), b = m.Add({-x, 0, z}, n), c = m.Add({x, 0, z}, n), d = m.Add({x, 0, -z}, n);
  m.Quad(a, b, c, d);
}

// Every facet keeps its own corners so the light breaks at each edge, as on a cut stone.
void FlatTriangle(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  m.Triangle(m.Add(a, n), m.Add(b, n), m.Add(c, n));
}

void Gem(Mesh& m, float radius, float height, int segments) {
  // Proportions of a round brilliant: the crown a third of the height, the table just over half
  // the girdle's width.
  const float girdle = height / 6, table = height / 2, culet = -height / 2;
  const float tableRadius = radius * 0.55f;
  const auto ring = [&](int i, float r, float y) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3(r * std::cos(a), y, r * std::sin(a));
  };
  const Vec3 top(0, table, 0), bottom(0, culet, 0);
  for (int i = 0; i < segments; ++i) {
    const Vec3 g0 = ring(i, radius, girdle), g1 = ring(i + 1, radius, girdle);
    const Vec3 t0 = ring(i, tableRadius, table), t1 = ring(i + 1, tableRadius, table);
    FlatTriangle(m, top, t1, t0);
    FlatTriangle(m, t0, t1, g1);
    FlatTriangle(m, t0, g1, g0);
    FlatTriangle(m, bottom, g0, g1);
  }
}

bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::string CheckShape(const ShapeParams& p) {
  const auto num = [](float v) { return std::to_string(v); };
  switch (p.shape) {
    case MeshShape::Box:
    case MeshShape::RoundedBox:
      if (!Positive(p.size.x) || !Positive(p.size.y) || !Positive(p.size.z)) return "size must be > 0 on every axis";
      if (p.shape == MeshShape::RoundedBox) {
        const float limit = std::min({p.size.x, p.size.y, p.size.z}) / 2;
        if (!Positive(p.cornerRadius) || p.cornerRadius > limit) {
          return "cornerRadius must be > 0 and at most half the smallest side (" + num(limit) + "), got " + num(p.cornerRadius);
        }
      }
      break;
    case MeshShape::Plane:
      if (!Positive(p.size.x) || !Positive(p.size.z)) return "size must be > 0 on x and z";
      break;
    case MeshShape::Sphere:
    case MeshShape::Cylinder:
    case MeshShape::Cone:
    case MeshShape::Gem:
    case MeshShape::Capsule:
      if (!Positive(p.radius)) return "radius must be > 0, got " + num(p.radius);
      if (p.shape != MeshShape::Sphere && !Positive(p.height)) return "height must be > 0, got " + num(p.height);
      if (p.shape == MeshShape::Capsule && p.height < 2 * p.radius) {
        return "a capsule's height (" + num(p.height) + ") must be at least twice its radius (" + num(p.radius) + ")";
      }
      break;
  }
  if (p.segments < 3 || p.segments > 256) return "segments must be 3..256, got " + std::to_string(p.segments);
  return {};
}

Mesh BuildShape(const ShapeParams& p) {
  if (const std::string why = CheckShape(p); !why.empty()) {
    throw std::invalid_argument(std::string(kMeshShapeNames[static_cast<int>(p.shape)]) + ": " + why);
  }
  Mesh m;
  switch (p.shape) {
    case MeshShape::Box: Box(m, p.size); break;
    case MeshShape::RoundedBox: RoundedBox(m, p.size, p.cornerRadius, p.segments); break;
    case MeshShape::Cylinder: Cylinder(m, p.radius, p.height, p.segments); break;
    case MeshShape::Capsule: Capsule(m, p.radius, p.height, p.segments); break;
    case MeshShape::Sphere: Sphere(m, p.radius, p.segments); break;
    case MeshShape::Cone: Cone(m, p.radius, p.height, p.segments); break;
    case MeshShape::Plane: Plane(m, p.size); break;
    case MeshShape::Gem: Gem(m, p.radius, p.height, p.segments); break;
  }
  m.ComputeBounds();
  return m;
}

}  // namespace platform
