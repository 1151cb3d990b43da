// Splines: the curve through its points, the path walked by distance, and meshes repeated
// along it.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_mesh_generator.h"
#include "platform/spline/spline_path.h"

using namespace platform;

namespace {

// Checks a curve at three levels: Spline evaluates it segment by segment, SplinePath walks it by
// distance, and SplineMeshGenerator repeats a mesh along it. The generator tests set points and
// repeats first, then call Rebuild or let a tick do it, and read the result with Built. The
// expected numbers come mostly from straight splines, where a copy's extent can be worked out by
// hand.
constexpr double kFrame = 1.0 / 60.0;

// Gives all points the same size and kUp as their normal, so a case differs only in positions
// unless it passes a size.
std::vector<SplinePoint> Points(std::initializer_list<Vec3> positions, float size = 1) {
  std::vector<SplinePoint> out;
  for (const Vec3& p : positions) out.push_back({p, kUp, size, {}});
  return out;
}

// Catches the NaN or infinity that normalising a zero-length direction would leave behind.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The engine is declared first because the path object and its spline are made from it, and
// members are initialised in order of declaration.
struct SplineTest : ::testing::Test {
  Engine engine;
  SceneObject& path = engine.CreateObject("Path");
  Spline& spline = path.AddComponent<Spline>();
};

TEST_F(SplineTest, CurvePassesThroughEveryPointAlongItsNeighboursChord) {
  spline.SetPoints(Points({{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, {5, 2, 4}}));
  // Four points give three segments; segment s runs from point s at parameter 0 to point s + 1 at
  // parameter 1.
  ASSERT_EQ(spline.segmentCount(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_LT(glm::distance(spline.Position(s, 0), spline.points()[s].position), 1e-5f);
    EXPECT_LT(glm::distance(spline.Position(s, 1), spline.points()[s + 1].position), 1e-5f);
  }
  // At point 1 the curve must head along the line from point 0 to point 2, here (3, 3, 1). A dot
  // product of 1 between unit vectors means the same direction.
  const Vec3 chord = glm::normalize(spline.points()[2].position - spline.points()[0].position);
  EXPECT_NEAR(glm::dot(glm::normalize(spline.Derivative(1, 0)), chord), 1, 1e-5f);
  EXPECT_LT(glm::distance(spline.Derivative(0, 1), spline.Derivative(1, 0)), 1e-5f) << "no kink where segments meet";
}

TEST_F(SplineTest, PathFramesStayFiniteAndRightHandedOverAwkwardPoints) {
  struct Case {
    const char* label;
    std::vector<SplinePoint> points;
    // A negative length means that the length is not checked for this case; the frames still are.
    float length;
  };
  const Case cases[] = {
      {"straight along z", Points({{0, 0, 0}, {0, 0, 10}}), 10},
      {"straight up, along the normal", Points({{0, 0, 0}, {0, 4, 0}}), 4},
      {"a stroke on the screen plane", Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}), -1},
      {"repeated points", Points({{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}}), -1},
      {"one point", Points({{1, 2, 3}}), 0},
      {"all in one place", Points({{1, 1, 1}, {1, 1, 1}}), 0},
      {"no points", {}, 0},
  };
  for (const Case& c : cases) {
    spline.SetPoints(c.points);
    const SplinePath walk(spline);
    if (c.length >= 0) {
      EXPECT_NEAR(walk.length(), c.length, 1e-4f) << c.label;
    }
    for (int i = 0; i <= 20; ++i) {
      // Takes 21 samples, both ends included. With a length of 0 they all fall on distance 0,
      // where a usable frame is still required.
      const SplinePath::Frame f = walk.At(walk.length() * static_cast<float>(i) / 20);
      ASSERT_TRUE(Finite(f.position) && Finite(f.tangent) && Finite(f.right) && Finite(f.up)) << c.label;
      EXPECT_NEAR(glm::length(f.tangent), 1, 1e-4f) << c.label;
      EXPECT_NEAR(glm::length(f.right), 1, 1e-4f) << c.label;
      EXPECT_NEAR(glm::dot(f.tangent, f.right), 0, 1e-4f) << c.label;
      // Right, up and tangent must form a right-handed set. A mirrored frame would give -1 here
      // while passing the length and right-angle checks above.
      EXPECT_NEAR(glm::dot(glm::cross(f.right, f.up), f.tangent), 1, 1e-3f) << c.label << ": (right, up, tangent) like (x, y, z)";
    }
  }
}

struct GeneratorTest : SplineTest {
  SceneObject& builder = engine.CreateObject("Builder", &path.transform());
  SceneObject& segment = engine.CreateObject("Segment", &path.transform());
  SplineMeshGenerator* generator = nullptr;

  // The builder is off while its component is added and its lists are filled, so it becomes active
  // with the lists complete. The two lists go together by index: entry 0 of each describes channel
  // 0.
  GeneratorTest() {
    segment.AddComponent<MeshFilter>();  // a unit box
    segment.SetActive(false);
    builder.SetActive(false);
    generator = &builder.AddComponent<SplineMeshGenerator>();
    FieldSetter set;
    generator->VisitFields(set);
    set.meshes->push_back(segment.GetComponent<MeshFilter>());
    set.repeats->push_back(1);
    builder.SetActive(true);
  }

  // Fills the generator's lists the way the asset loader does.
  struct FieldSetter : FieldVisitor {
    std::vector<Ref<MeshFilter>>* meshes = nullptr;
    std::vector<int>* repeats = nullptr;
    void Visit(const char* name, const FieldRef& f) override {
      // The cast from a void pointer is checked by nothing but the name, so the element types here
      // must stay the same as the generator's own fields.
      if (std::string_view(name) == "channelMeshes") meshes = static_cast<std::vector<Ref<MeshFilter>>*>(f.ptr);
      if (std::string_view(name) == "channelRepeats") repeats = static_cast<std::vector<int>*>(f.ptr);
    }
  };

  // Returns shared ownership, so a test can hold on to one mesh and compare it after a later
  // rebuild.
  std::shared_ptr<const Mesh> Built() const { return builder.GetComponent<MeshFilter>()->mesh(); }
};

TEST_F(GeneratorTest, CopiesShareTheLengthEndToEndScaledBySize) {
  struct Case {
    int repeats;
    float size, length;
  };
  // For {5, 2, 10} each copy gets 10 / 5 = 2 units: copy 3 must cover z from 6 to 8, and its half
  // width is 2 / 2 = 1.
  for (const Case& c : {Case{1, 1, 4}, Case{5, 2, 10}, Case{40, 0.5f, 3}}) {
    spline.SetPoints(Points({{0, 0, 0}, {0, 0, c.length}}, c.size));
    generator->SetRepeats(0, c.repeats);
    generator->Rebuild();
    const auto mesh = Built();
    const std::size_t perCopy = segment.GetComponent<MeshFilter>()->mesh()->vertices.size();
    ASSERT_EQ(mesh->vertices.size(), perCopy * static_cast<std::size_t>(c.repeats));
    const float share = c.length / static_cast<float>(c.repeats);
    for (int i = 0; i < c.repeats; ++i) {
      float zMin = 1e9f, zMax = -1e9f, xMax = 0;
      for (std::size_t k = 0; k < perCopy; ++k) {
        // Copies lie one after another in the vertex list, so copy i starts at i times perCopy;
        // with a 24-vertex box, copy 2 starts at 48.
        const Vec3& p = mesh->vertices[static_cast<std::size_t>(i) * perCopy + k].position;
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
        xMax = std::max(xMax, std::abs(p.x));
      }
      EXPECT_NEAR(zMin, share * static_cast<float>(i), 1e-3f);
      EXPECT_NEAR(zMax, share * static_cast<float>(i + 1), 1e-3f);
      EXPECT_NEAR(xMax, c.size / 2, 1e-4f);
    }
  }
}

TEST_F(GeneratorTest, TrianglesFaceTheWayTheirNormalsSayAlongACurve) {
  spline.SetPoints(Points({{0, 0, 0}, {3, 0, 2}, {3, 0, 6}, {-2, 1, 8}, {-2, 5, 8}}));
  generator->SetRepeats(0, 12);
  generator->Rebuild();
  const auto mesh = Built();
  ASSERT_FALSE(mesh->indices.empty());
  int wrong = 0;
  for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    const MeshVertex& a = mesh->vertices[mesh->indices[t]];
    const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
    const MeshVertex& c = mesh->vertices[mesh->indices[t + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle with almost no area has no reliable facing, so it is left out of the count.
    if (glm::dot(face, face) < 1e-12f) continue;
    // The winding gives one facing and the stored normals another; a product of zero or less means
    // that they disagree.
    wrong += glm::dot(face, a.normal + b.normal + c.normal) <= 0;
  }
  EXPECT_EQ(wrong, 0) << "a mirrored frame turns the mesh inside out";
}

TEST_F(GeneratorTest, MeshLiesOnTheCurveWhereverTheBuilderSits) {
  path.transform().SetLocalScale(Vec3(0.01f));
  path.transform().SetPosition({1, 2, 3});
  builder.transform().SetLocalPosition({40, 0, -25});
  builder.transform().SetLocalEulerAngles({0, 90, 0});
  spline.SetPoints(Points({{0, 0, 0}, {0, 0, 500}}, 10));
  generator->SetRepeats(0, 1);
  generator->Rebuild();
  const auto mesh = Built();
  for (const MeshVertex& v : mesh->vertices) {
    // Vertices are in the builder's space, so they go out to the world and back into the path's
    // space. There size 10 means 5 to each side and z runs from 0 to 500, whatever the builder's
    // offset and turn.
    const Vec3 local = path.transform().InverseTransformPoint(builder.transform().TransformPoint(v.position));
    EXPECT_NEAR(std::abs(local.x), 5, 1e-2f);
    EXPECT_GE(local.z, -1e-2f);
    EXPECT_LE(local.z, 500.01f);
  }
}

TEST_F(GeneratorTest, ChangesAreBuiltAtTheEndOfTheFrameAsANewMesh) {
  spline.SetPoints(Points({{0, 0, 0}, {0, 0, 4}}));
  engine.Tick(kFrame);
  const auto first = Built();
  ASSERT_EQ(first->vertices.size(), 24u);
  engine.Tick(kFrame);
  // Compares pointers, so a rebuild that gave equal vertices would still fail.
  EXPECT_EQ(Built(), first) << "nothing changed, nothing rebuilt";

  generator->SetRepeats(0, 3);
  engine.Tick(kFrame);
  const auto second = Built();
  // Three copies of the 24-vertex box make 72.
  EXPECT_EQ(second->vertices.size(), 72u);
  EXPECT_EQ(first->vertices.size(), 24u) << "the last mesh is left as it was";

  spline.SetPoints({});
  engine.Tick(kFrame);
  // Without points the builder still has a mesh, an empty one, not a null pointer.
  EXPECT_TRUE(Built()->vertices.empty());
  EXPECT_EQ(second->vertices.size(), 72u);
}

TEST_F(GeneratorTest, RepeatsBeyondTheVertexCapAreDroppedWithOneWarning) {
  int warnings = 0;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
  spline.SetPoints(Points({{0, 0, 0}, {0, 0, 4}}));
  // With 24 vertices a copy this asks for about 25.8 billion, more than a 32-bit count can hold.
  generator->SetRepeats(0, 1 << 30);
  generator->Rebuild();
  generator->Rebuild();
  EXPECT_LE(Built()->vertices.size(), SplineMeshGenerator::kMaxVertices);
  // The mesh is filled with whole copies until another would not fit, so it ends less than one
  // copy short of the cap.
  EXPECT_GT(Built()->vertices.size(), SplineMeshGenerator::kMaxVertices - 24);
  generator->SetRepeats(3, 1);
  // One warning for the cap although Rebuild ran twice, and one for channel 3, since the lists
  // have channel 0 alone.
  EXPECT_EQ(warnings, 2);
}

}  // namespace
