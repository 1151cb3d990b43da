// The built-in shapes: closed surfaces of the requested size whose triangles and normals face
// out, shared between filters, and clear refusals of sizes that make no shape.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_library.h"
#include "platform/render/procedural_mesh.h"

using namespace platform;

namespace {

// Zeros stand in for fields a case has no use for. The box cases pass a radius and height of 0 and
// must still build, so a zero is refused just where the shape needs that field.
ShapeParams Shape(MeshShape shape, Vec3 size, float radius, float height, float corner = 0.1f, int segments = 16) {
  ShapeParams p;
  p.shape = shape;
  p.size = size;
  p.radius = radius;
  p.height = height;
  p.cornerRadius = corner;
  p.segments = segments;
  return p;
}

struct ShapeCase {
  const char* name;
  ShapeParams params;
  Vec3 extents;  // the box the mesh must fill exactly
};

// Two cases sit exactly on a limit. The rounded box with corner 0.5 on a side of 1 has 2 * 0.5 =
// 1, so its flat faces shrink to nothing; the capsule with radius 0.5 and height 1 has no straight
// part between its caps. Both must build, while slightly worse sizes are refused further down.
const ShapeCase kShapes[] = {
    {"box", Shape(MeshShape::Box, {1.4f, 0.2f, 1.4f}, 0, 0), {1.4f, 0.2f, 1.4f}},
    {"rounded box", Shape(MeshShape::RoundedBox, {2, 1, 0.5f}, 0, 0, 0.2f), {2, 1, 0.5f}},
    {"rounded box, corners half the side", Shape(MeshShape::RoundedBox, {1, 1, 1}, 0, 0, 0.5f), {1, 1, 1}},
    {"cylinder", Shape(MeshShape::Cylinder, {}, 0.3f, 2), {0.6f, 2, 0.6f}},
    {"capsule", Shape(MeshShape::Capsule, {}, 0.25f, 1.2f), {0.5f, 1.2f, 0.5f}},
    {"capsule, all caps", Shape(MeshShape::Capsule, {}, 0.5f, 1, 0.1f, 8), {1, 1, 1}},
    {"sphere", Shape(MeshShape::Sphere, {}, 0.7f, 0), {1.4f, 1.4f, 1.4f}},
    {"sphere, coarse", Shape(MeshShape::Sphere, {}, 1, 0, 0.1f, 3), {0, 2, 0}},  // x and z depend on the 3 steps
    {"cone", Shape(MeshShape::Cone, {}, 0.4f, 1.2f), {0.8f, 1.2f, 0.8f}},
    {"gem", Shape(MeshShape::Gem, {}, 0.5f, 0.6f, 0.1f, 8), {1, 0.6f, 1}},
};

TEST(ProceduralMesh, ShapesAreClosedOutwardFacingAndOfTheirSize) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    const Mesh m = BuildShape(c.params);
    // Without this an empty mesh would slip through, since the loops below would have nothing to
    // check.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Starting from inverted infinities lets the first vertex set both corners of the box.
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
      EXPECT_LE(glm::distance(v.position, m.boundsCenter), m.boundsRadius + 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      // An extent of 0 means the axis is not checked, which the coarse sphere uses for x and z:
      // three even steps round a circle never land on both ends of a diameter.
      if (c.extents[axis] == 0) continue;
      EXPECT_NEAR(hi[axis] - lo[axis], c.extents[axis], 1e-4f) << "axis " << axis;
      // Low and high ends that cancel put the shape's middle at the origin, which the facing test
      // below relies on when it measures from there.
      EXPECT_NEAR(hi[axis] + lo[axis], 0, 1e-4f) << "centred on axis " << axis;
    }
    // Every shape is convex about its centre, so a triangle facing out points away from it,
    // and the normals at its corners lean the same way as the triangle. Signed volume adds up
    // to the enclosed volume only if the surface is closed and consistently wound.
    float volume = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      // Each triangle and the origin span a tetrahedron of signed volume a · (b × d) / 6. It is
      // added before the sliver check, so skipped triangles still count towards the sum.
      volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6;
      // The cross product's length is twice the triangle's area. Near zero its direction is mere
      // rounding noise, so the facing checks would mean nothing.
      if (glm::length(face) < 1e-7f) continue;  // a sliver where a rounded edge has no flat part
      const Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      ASSERT_GT(glm::dot(face, centroid), 0) << "triangle " << i / 3 << " faces in";
      // Smooth normals may tilt away from the flat face, but by less than 90 degrees.
      for (const MeshVertex* v : {&a, &b, &d}) ASSERT_GT(glm::dot(v->normal, face), 0) << "triangle " << i / 3;
    }
    // A surface wound inside out would sum to a negative volume.
    EXPECT_GT(volume, 0);
  }
}

TEST(ProceduralMesh, EnclosedVolumesApproachTheTrueOnes) {
  const float pi = 3.14159265f;
  struct Case {
    const char* name;
    ShapeParams params;
    float exact;
    // A fraction of the exact volume, not an absolute error. A circle cut into 64 sides loses
    // about 0.16% of its area, well within the 0.01 allowed.
    float tolerance;  // the facets cut corners
  };
  // The capsule's straight part is 2 - 2 * 0.5 = 1 long, giving 0.785 + 0.524 = 1.309 with its two
  // half balls. The rounded box starts from 8, loses (8 - 4.189) * 0.125 = 0.476 at its eight
  // corners and 12 * 0.215 * 0.25 = 0.644 along its edges of length 1, and keeps about 6.88.
  const Case cases[] = {
      {"box", Shape(MeshShape::Box, {1, 2, 3}, 0, 0), 6, 1e-4f},
      {"cylinder", Shape(MeshShape::Cylinder, {}, 0.5f, 2, 0.1f, 64), pi * 0.25f * 2, 0.01f},
      {"sphere", Shape(MeshShape::Sphere, {}, 1, 0, 0.1f, 64), 4 * pi / 3, 0.01f},
      {"capsule", Shape(MeshShape::Capsule, {}, 0.5f, 2, 0.1f, 64), pi * 0.25f * 1 + 4 * pi / 3 * 0.125f, 0.01f},
      {"cone", Shape(MeshShape::Cone, {}, 1, 3, 0.1f, 64), pi, 0.01f},
      {"rounded box", Shape(MeshShape::RoundedBox, {2, 2, 2}, 0, 0, 0.5f, 64),
       8 - (8 - 4 * pi / 3) * 0.125f - 12 * (1 - pi / 4) * 0.25f, 0.01f},
  };
  for (const Case& c : cases) {
    const Mesh m = BuildShape(c.params);
    float volume = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      volume += glm::dot(m.vertices[m.indices[i]].position,
                         glm::cross(m.vertices[m.indices[i + 1]].position, m.vertices[m.indices[i + 2]].position)) /
                6;
    }
    EXPECT_NEAR(volume, c.exact, c.exact * c.tolerance) << c.name;
  }
}

// A plane is open, so the volume checks don't apply to it; the winding of its two triangles is
// tested directly instead. Its y size of 0 must be accepted, though a box with the same is
// refused.
TEST(ProceduralMesh, PlaneIsOneUpwardQuad) {
  const Mesh m = BuildShape(Shape(MeshShape::Plane, {4, 0, 2}, 0, 0));
  ASSERT_EQ(m.indices.size(), 6u);
  for (std::size_t i = 0; i < 6; i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  }
  // Half the sides are 2 and 1, so the corners lie sqrt(4 + 1) from the centre.
  EXPECT_NEAR(m.boundsRadius, std::sqrt(5.0f), 1e-4f);
}

TEST(ProceduralMesh, SizesThatMakeNoShapeAreRefusedByName) {
  struct Case {
    ShapeParams params;
    const char* names;  // the field the message must name
  };
  // Several cases lie just past sizes accepted above: corner 0.6 needs a side of 1.2, a capsule of
  // radius 0.5 needs a height of 1, and 2 segments is one fewer than the coarse sphere's 3. NAN is
  // listed because it compares false with everything, so a plain "size <= 0" test would let it
  // through.
  const Case cases[] = {
      {Shape(MeshShape::Box, {1, 0, 1}, 0, 0), "size"},
      {Shape(MeshShape::Box, {1, NAN, 1}, 0, 0), "size"},
      {Shape(MeshShape::Plane, {-1, 0, 1}, 0, 0), "size"},
      {Shape(MeshShape::RoundedBox, {1, 1, 1}, 0, 0, 0.6f), "cornerRadius"},
      {Shape(MeshShape::RoundedBox, {1, 1, 1}, 0, 0, 0), "cornerRadius"},
      {Shape(MeshShape::Sphere, {}, -1, 0), "radius"},
      {Shape(MeshShape::Cylinder, {}, 1, 0), "height"},
      {Shape(MeshShape::Capsule, {}, 0.5f, 0.8f), "height"},
      {Shape(MeshShape::Cone, {}, 0.5f, 1, 0.1f, 2), "segments"},
      {Shape(MeshShape::Sphere, {}, 0.5f, 1, 0.1f, 1000), "segments"},
  };
  for (const Case& c : cases) {
    const std::string why = CheckShape(c.params);
    EXPECT_NE(why.find(c.names), std::string::npos) << "'" << why << "' should name " << c.names;
    // Building must refuse the same sizes by itself, for callers that never ask CheckShape.
    EXPECT_THROW(BuildShape(c.params), std::invalid_argument) << c.names;
  }
}

TEST(MeshFilter, EqualShapesShareOneMeshSoTheyBatch) {
  Engine engine;
  // The returned references are used after more objects have been added, so a component must keep
  // its address as the scene grows.
  const auto add = [&](const ShapeParams& p) -> MeshFilter& {
    MeshFilter& f = engine.CreateObject("Part").AddComponent<MeshFilter>();
    f.SetParams(p);
    return f;
  };
  const ShapeParams limb = Shape(MeshShape::Capsule, {}, 0.1f, 0.6f);
  MeshFilter& left = add(limb);
  MeshFilter& right = add(limb);
  MeshFilter& thicker = add(Shape(MeshShape::Capsule, {}, 0.12f, 0.6f));
  // These compare which mesh is held, not its contents: two equal copies would fail here.
  EXPECT_EQ(left.mesh(), right.mesh());
  EXPECT_NE(left.mesh(), thicker.mesh());
  // Changing a filter's shape gives it the new mesh and leaves the other alone.
  right.SetParams(Shape(MeshShape::Capsule, {}, 0.12f, 0.6f));
  EXPECT_EQ(right.mesh(), thicker.mesh());
  EXPECT_NE(left.mesh(), right.mesh());
  // A copy draws the same mesh.
  SceneObject& copy = engine.Instantiate(left.gameObject());
  EXPECT_EQ(copy.GetComponent<MeshFilter>()->mesh(), left.mesh());
}

TEST(MeshFilter, BadSizesDrawNothingAndSaySoOnce) {
  Engine engine;
  std::vector<std::string> errors;
  // The text arrives as a view that owns nothing, so it is copied into a string to be read after
  // the call.
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  MeshFilter& f = engine.CreateObject("Flag").AddComponent<MeshFilter>();
  // A capsule of radius 1 needs a height of at least 2, so height 1 is refused.
  f.SetParams(Shape(MeshShape::Capsule, {}, 1, 1));
  EXPECT_EQ(f.mesh(), nullptr);
  // Asking again must not log again; the count of one error below covers both calls.
  EXPECT_EQ(f.mesh(), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Flag'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("height"), std::string::npos) << errors[0];
  // Height 1 is exactly twice the radius of 0.5, the smallest that passes.
  f.SetParams(Shape(MeshShape::Capsule, {}, 0.5f, 1));
  EXPECT_NE(f.mesh(), nullptr) << "fixed sizes draw again";
}

}  // namespace
