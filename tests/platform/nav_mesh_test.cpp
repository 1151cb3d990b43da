// Building the navigation mesh from the walkable layers and sampling it, with both build methods.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

constexpr float kTile = 1.4f;
constexpr int kWalkable = 8;  // the layer the surface walks on
constexpr int kRaft = 9;      // a second walkable layer, for surfaces that walk on two

// A tile whose walkable top face lies at its object's height, as the level templates set them.
SceneObject& Tile(Engine& engine, Vec3 position, int layer = kWalkable) {
  SceneObject& tile = engine.CreateObject("tile");
  tile.SetLayer(layer);
  tile.transform().SetPosition(position);
  auto& box = tile.AddComponent<BoxCollider>();
  box.SetSize(Vec3(kTile, 0.2f, kTile));
  box.SetCenter(Vec3(0, -0.1f, 0));
  box.SetIsTrigger(true);
  return tile;
}

class NavMeshBuild : public ::testing::TestWithParam<NavMeshSurface::Method> {
 protected:
  NavMeshBuild() {
    engine.layers().Register("Walkable", kWalkable);
    engine.layers().Register("Raft", kRaft);
  }
  void Build() {
    if (!surface) {
      surface = &engine.CreateObject("surface").AddComponent<NavMeshSurface>();
      surface->SetMethod(GetParam());
      surface->SetWalkableLayers({"Walkable"});
    }
    surface->Build();
  }
  // Voxels round edges to their grid; the direct build is exact.
  float tolerance() const { return GetParam() == NavMeshSurface::Method::Grid ? 1e-3f : 0.12f; }

  Engine engine;
  NavMeshSurface* surface = nullptr;
};

struct SampleCase {
  const char* name;
  Vec3 point;
  float distance;
  std::optional<Vec3> found;
};

// A 3 × 2 patch of tiles: x from −0.7 to 3.5, z from −0.7 to 2.1, top faces at y = 0.
TEST_P(NavMeshBuild, SamplePositionFindsTheNearestPointWithinTheDistance) {
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) Tile(engine, Vec3(kTile * static_cast<float>(col), 0, kTile * static_cast<float>(row)));
  }
  Build();
  const SampleCase cases[] = {
      {"6 above, radius 5", {1.4f, 6, 0.7f}, 5, std::nullopt},
      {"4 above, radius 5", {1.4f, 4, 0.7f}, 5, Vec3(1.4f, 0, 0.7f)},
      {"below", {1.4f, -0.5f, 0.7f}, 1, Vec3(1.4f, 0, 0.7f)},
      {"1.5 off the side, radius 1.2", {-2.2f, 0, 0.7f}, 1.2f, std::nullopt},
      {"1.5 off the side, radius 1.6", {-2.2f, 0, 0.7f}, 1.6f, Vec3(-0.7f, 0, 0.7f)},
      {"off the corner: the box reaches, the sphere does not", {-1.4f, 0.7f, -1.4f}, 1.0f, std::nullopt},
      {"just above, small radius", {2, 0.1f, 1}, 0.15f, Vec3(2, 0, 1)},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vec3> hit = NavMesh::SamplePosition(c.point, c.distance);
    ASSERT_EQ(hit.has_value(), c.found.has_value());
    if (hit) {
      EXPECT_NEAR(hit->x, c.found->x, tolerance());
      EXPECT_NEAR(hit->y, c.found->y, tolerance());
      EXPECT_NEAR(hit->z, c.found->z, tolerance());
    }
  }
}

TEST_P(NavMeshBuild, NoMeshBeforeTheFirstBuildOrWithoutTiles) {
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), 10));
  Tile(engine, Vec3(0), Layers::Default);
  Build();
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), 10));
}

// The mesh is the walkable layer as it stands at the build: layers, activity, colliders, transforms.
TEST_P(NavMeshBuild, RebuildingFollowsTheWalkableLayer) {
  SceneObject& joining = Tile(engine, Vec3(0, 0, 0), Layers::Default);
  SceneObject& hidden = Tile(engine, Vec3(10, 0, 0));
  SceneObject& disabled = Tile(engine, Vec3(20, 0, 0));  // stays disabled throughout
  SceneObject& moving = Tile(engine, Vec3(30, 0, 0));
  hidden.SetActive(false);
  disabled.GetComponent<BoxCollider>()->SetEnabled(false);
  auto found = [](float x) { return NavMesh::SamplePosition(Vec3(x, 0.1f, 0), 0.3f).has_value(); };
  Build();
  EXPECT_FALSE(found(0));
  EXPECT_FALSE(found(10));
  EXPECT_FALSE(found(20));
  EXPECT_TRUE(found(30));

  joining.SetLayer(kWalkable);
  hidden.SetActive(true);
  moving.transform().SetPosition(Vec3(40, 0, 0));
  EXPECT_FALSE(found(0));  // nothing changes until the next build
  Build();
  EXPECT_TRUE(found(0));
  EXPECT_TRUE(found(10));
  EXPECT_FALSE(found(30));
  EXPECT_TRUE(found(40));
  EXPECT_FALSE(found(20));
}

// Every layer the surface names is walked on; a name that is no layer is an error that walks
// nothing, and the layers it does know still count.
TEST_P(NavMeshBuild, TheSurfaceWalksOnTheLayersItNames) {
  Tile(engine, Vec3(0), kWalkable);
  Tile(engine, Vec3(10, 0, 0), kRaft);
  Tile(engine, Vec3(20, 0, 0), Layers::Default);
  std::vector<std::string> errors;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  auto found = [](float x) { return NavMesh::SamplePosition(Vec3(x, 0.1f, 0), 0.3f).has_value(); };
  struct Case {
    const char* name;
    std::vector<std::string> layers;
    bool walked[3];
    std::size_t errors;
  };
  const Case cases[] = {
      {"one layer", {"Walkable"}, {true, false, false}, 0},
      {"two layers", {"Walkable", "Raft"}, {true, true, false}, 0},
      {"the engine's own", {"Default"}, {false, false, true}, 0},
      {"an unknown name beside a known one", {"Raft", "Deck"}, {false, true, false}, 1},
      {"none", {}, {false, false, false}, 0},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    surface->SetWalkableLayers(c.layers);
    surface->Build();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(found(10.0f * static_cast<float>(i)), c.walked[i]) << "tile " << i;
    ASSERT_EQ(errors.size(), c.errors);
    if (c.errors) {
      EXPECT_NE(errors[0].find("'Deck' is not a layer"), std::string::npos) << errors[0];
    }
  }
}

TEST_P(NavMeshBuild, TheHighestFaceWins) {
  Tile(engine, Vec3(0));
  SceneObject& raised = Tile(engine, Vec3(0.7f, 0.3f, 0));  // covers x from 0.35 to 1.05
  raised.transform().SetLocalScale(Vec3(0.5f, 1, 1));
  Build();
  // Between the two faces, nearer the lower one: only the upper face is there to find.
  const std::optional<Vec3> between = NavMesh::SamplePosition(Vec3(0.8f, 0.1f, 0), 0.3f);
  ASSERT_TRUE(between);
  EXPECT_NEAR(between->y, 0.3f, tolerance());
  const std::optional<Vec3> beside = NavMesh::SamplePosition(Vec3(-0.3f, 0.1f, 0), 0.3f);
  ASSERT_TRUE(beside);
  EXPECT_NEAR(beside->y, 0, tolerance());
}

TEST_P(NavMeshBuild, TurnedTilesStillMakeAMesh) {
  SceneObject& turned = Tile(engine, Vec3(0));
  turned.transform().SetEulerAngles(Vec3(0, 45, 0));  // a diamond reaching 0.99 along the axes
  Build();
  EXPECT_TRUE(NavMesh::SamplePosition(Vec3(0.85f, 0.1f, 0), 0.2f));
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0.7f, 0.1f, 0.7f), 0.2f));  // off the diamond's edge
}

TEST_P(NavMeshBuild, BadSampleDistanceIsAnError) {
  Tile(engine, Vec3(0));
  Build();
  std::vector<std::string> errors;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), -1));
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), NAN));
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(NAN, 0, 0), 1));
  EXPECT_EQ(errors.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Nav, NavMeshBuild, ::testing::Values(NavMeshSurface::Method::Grid, NavMeshSurface::Method::Voxels),
                         [](const auto& info) { return info.param == NavMeshSurface::Method::Grid ? "Grid" : "Voxels"; });

}  // namespace
