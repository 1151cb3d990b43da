// Agents on the mesh: arriving and stopping, rebuilds, disabled agents, warps by transform,
// the stopped flag and steps between faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

constexpr float kTile = 1.4f;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWalkable = 8;  // the layer the surfaces walk on

float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

class NavAgents : public ::testing::Test {
 protected:
  NavAgents() { engine.layers().Register("Walkable", kWalkable); }
  // Tile (col, row) on the 1.4 grid, top face at `height`.
  SceneObject& Tile(int col, int row, float height = 0) {
    SceneObject& tile = engine.CreateObject("tile");
    tile.SetLayer(kWalkable);
    tile.transform().SetPosition(Vec3(kTile * static_cast<float>(col), height, kTile * static_cast<float>(row)));
    auto& box = tile.AddComponent<BoxCollider>();
    box.SetSize(Vec3(kTile, 0.2f, kTile));
    box.SetCenter(Vec3(0, -0.1f, 0));
    return tile;
  }
  NavMeshAgent& Agent(Vec3 position) {
    SceneObject& obj = engine.CreateObject("agent");
    obj.transform().SetPosition(position);
    auto& agent = obj.AddComponent<NavMeshAgent>();
    agent.SetRadius(0.3f);
    return agent;
  }
  void Build(NavMeshSurface::Method method = NavMeshSurface::Method::Grid) {
    if (!surface) {
      surface = &engine.CreateObject("surface").AddComponent<NavMeshSurface>();
      surface->SetWalkableLayers({"Walkable"});
    }
    surface->SetMethod(method);
    surface->Build();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.Tick(kFrame);
  }

  Engine engine;
  NavMeshSurface* surface = nullptr;
};

// An L of tiles: along x at row 0, then up z at column 4. The agent has to turn the corner.
TEST_F(NavAgents, AgentReachesItsDestinationAndStops) {
  for (const auto method : {NavMeshSurface::Method::Grid, NavMeshSurface::Method::Voxels}) {
    SCOPED_TRACE(method == NavMeshSurface::Method::Grid ? "grid" : "voxels");
    std::vector<SceneObject*> tiles;
    for (int col = 0; col < 5; ++col) tiles.push_back(&Tile(col, 0));
    for (int row = 1; row < 5; ++row) tiles.push_back(&Tile(4, row));
    Build(method);
    NavMeshAgent& agent = Agent(Vec3(0, 0, 0));
    ASSERT_TRUE(agent.isOnNavMesh());
    const Vec3 goal(4 * kTile, 0, 4 * kTile);
    agent.SetDestination(goal);
    float closestToInnerCorner = 10;
    float furthest = 0;
    for (int frame = 0; frame < 600; ++frame) {
      engine.Tick(kFrame);
      const Vec3 at = agent.transform().position();
      closestToInnerCorner = std::min(closestToInnerCorner, Flat(at, Vec3(3.5f * kTile, 0, 0.5f * kTile)));
      furthest = std::max(furthest, at.z);
      ASSERT_TRUE(NavMesh::SamplePosition(at, 0.05f)) << "left the mesh at frame " << frame;
    }
    EXPECT_LT(Flat(agent.transform().position(), goal), 0.05f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    EXPECT_LT(closestToInnerCorner, 0.8f);           // it went round the corner, hugging it
    EXPECT_LT(furthest, goal.z + 0.05f);             // and braked in time instead of overshooting
    EXPECT_GT(agent.transform().forward().z, 0.9f);  // facing the way it last went
    for (SceneObject* t : tiles) engine.Destroy(*t);
    engine.Destroy(agent.gameObject());
    engine.Tick(kFrame);
  }
}

TEST_F(NavAgents, RebuildKeepsEveryAgent) {
  for (int col = 0; col < 6; ++col) Tile(col, 0);
  Tile(7, 0);                     // beyond a gap: the walker gets as near as it can
  SceneObject& bay = Tile(5, 1);  // a bay beside the walker's way
  Build();
  NavMeshAgent& walker = Agent(Vec3(0, 0, 0));
  NavMeshAgent& stander = Agent(Vec3(5 * kTile, 0, kTile));
  walker.SetDestination(Vec3(7 * kTile, 0, 0));
  Run(1);
  const Vec3 before = walker.transform().position();
  EXPECT_GT(before.x, 1);

  // The gap fills: the walker carries on without a jolt.
  Tile(6, 0);
  Build();
  EXPECT_TRUE(walker.isOnNavMesh());
  EXPECT_TRUE(stander.isOnNavMesh());
  EXPECT_LT(Flat(walker.transform().position(), before), 1e-3f);
  Run(4);
  EXPECT_LT(Flat(walker.transform().position(), Vec3(7 * kTile, 0, 0)), 0.1f);

  // The bay leaves the mesh: the stander is off the mesh and stays where it is.
  const Vec3 standing = stander.transform().position();
  bay.SetLayer(Layers::Default);
  Build();
  EXPECT_FALSE(stander.isOnNavMesh());
  EXPECT_TRUE(walker.isOnNavMesh());
  stander.SetDestination(Vec3(0));
  Run(1);
  EXPECT_EQ(stander.transform().position(), standing);
}

// A one-tile-wide corridor with a disabled agent in the middle: the walker goes straight
// through its spot.
TEST_F(NavAgents, DisabledAgentsNeitherMoveNorBlock) {
  for (int col = 0; col < 7; ++col) Tile(col, 0);
  Build();
  NavMeshAgent& idle = Agent(Vec3(3 * kTile, 0, 0));
  idle.SetDestination(Vec3(0));
  idle.SetEnabled(false);
  NavMeshAgent& walker = Agent(Vec3(0, 0, 0));
  walker.SetDestination(Vec3(6 * kTile, 0, 0));
  float closest = 10;
  for (int frame = 0; frame < 300; ++frame) {
    engine.Tick(kFrame);
    closest = std::min(closest, Flat(walker.transform().position(), Vec3(3 * kTile, 0, 0)));
  }
  EXPECT_LT(closest, 0.05f);
  EXPECT_EQ(idle.transform().position(), Vec3(3 * kTile, 0, 0));
  EXPECT_FALSE(idle.isOnNavMesh());
}

// The same walk past an enabled agent, with room to pass: the walker goes round it.
TEST_F(NavAgents, EnabledAgentsSteerAroundEachOther) {
  for (int col = 0; col < 7; ++col) {
    Tile(col, 0);
    Tile(col, 1);
  }
  Build();
  const Vec3 spot(3 * kTile, 0, 0.5f * kTile);
  Agent(spot);  // stands in the way, no destination
  NavMeshAgent& walker = Agent(Vec3(0, 0, 0.5f * kTile));
  walker.SetDestination(Vec3(6 * kTile, 0, 0.5f * kTile));
  float closest = 10;
  for (int frame = 0; frame < 300; ++frame) {
    engine.Tick(kFrame);
    closest = std::min(closest, Flat(walker.transform().position(), spot));
  }
  EXPECT_GT(closest, 0.45f);  // two radii of 0.3, less some give
  EXPECT_LT(Flat(walker.transform().position(), Vec3(6 * kTile, 0, 0.5f * kTile)), 0.05f);
}

TEST_F(NavAgents, StoppedAgentStandsStillAndResumes) {
  for (int col = 0; col < 6; ++col) Tile(col, 0);
  Build();
  NavMeshAgent& agent = Agent(Vec3(0));
  agent.SetDestination(Vec3(5 * kTile, 0, 0));
  Run(0.5);
  agent.SetIsStopped(true);
  engine.Tick(kFrame);
  const Vec3 stoppedAt = agent.transform().position();
  Run(1);
  EXPECT_EQ(agent.transform().position(), stoppedAt);
  EXPECT_EQ(agent.velocity(), Vec3(0));
  agent.SetIsStopped(false);
  Run(4);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(5 * kTile, 0, 0)), 0.05f);
}

// Game code placing the object (as the crowd does when it snaps a character onto the mesh) is a
// warp; placing it beyond reach of the mesh takes it off.
TEST_F(NavAgents, MovingTheObjectWarpsTheAgent) {
  for (int col = 0; col < 4; ++col) Tile(col, 0);
  for (int col = 0; col < 4; ++col) Tile(col, 3);  // a second strip, not connected to the first
  Build();
  NavMeshAgent& agent = Agent(Vec3(0));
  agent.SetDestination(Vec3(3 * kTile, 0, 3 * kTile));  // unreachable from the first strip
  Run(0.5);
  agent.transform().SetPosition(Vec3(0, 0.2f, 3 * kTile));
  Run(3);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(3 * kTile, 0, 3 * kTile)), 0.05f);
  EXPECT_NEAR(agent.transform().position().y, 0, 1e-3f);  // seated on the face

  agent.transform().SetPosition(Vec3(0, 5, 0));
  engine.Tick(kFrame);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.transform().position(), Vec3(0, 5, 0));
  EXPECT_FALSE(agent.Warp(Vec3(0, 5, 0)));
  EXPECT_TRUE(agent.Warp(Vec3(kTile, 0.5f, 0)));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().y, 0, 1e-3f);
}

// Enabled above the mesh, out of reach: off the mesh until game code places it, as the crowd
// does with a character it snaps onto the nearest mesh point.
TEST_F(NavAgents, AgentEnabledOutOfReachWaitsToBePlaced) {
  for (int col = 0; col < 3; ++col) Tile(col, 0);
  Build();
  NavMeshAgent& agent = Agent(Vec3(kTile, 3, 0));
  agent.SetDestination(Vec3(0));
  Run(0.5);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.transform().position(), Vec3(kTile, 3, 0));
  const auto spot = NavMesh::SamplePosition(agent.transform().position(), 5);
  ASSERT_TRUE(spot);
  agent.transform().SetPosition(*spot);
  Run(2);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(Flat(agent.transform().position(), Vec3(0)), 0.05f);
}

// The crowd's formation, three tiles wide, meets the docked ship's deck, six wide and half a tile
// off its columns: the walker crosses from the back of the formation to the deck's far corner.
TEST_F(NavAgents, AgentsCrossFromTheFormationOntoAWiderDeck) {
  for (const float deckHeight : {0.0f, 0.3f}) {
    SCOPED_TRACE(deckHeight);
    std::vector<SceneObject*> tiles;
    for (int row = 0; row < 4; ++row) {
      for (int col = -1; col <= 1; ++col) tiles.push_back(&Tile(col, -row));
    }
    for (int row = 1; row <= 2; ++row) {
      for (int col = 0; col < 6; ++col) {
        SceneObject& deck = Tile(0, row, deckHeight);
        deck.transform().SetPosition(Vec3(kTile * (static_cast<float>(col) - 2.5f), deckHeight, kTile * static_cast<float>(row)));
        tiles.push_back(&deck);
      }
    }
    for (const auto method : {NavMeshSurface::Method::Grid, NavMeshSurface::Method::Voxels}) {
      Build(method);
      NavMeshAgent& agent = Agent(Vec3(0, 0, -3 * kTile));
      const Vec3 corner(-3 * kTile, deckHeight, 2 * kTile);
      agent.SetDestination(corner);
      Run(5);
      EXPECT_LT(Flat(agent.transform().position(), corner), 0.1f)
          << agent.transform().position().x << "," << agent.transform().position().z;
      EXPECT_NEAR(agent.transform().position().y, deckHeight, 0.06f);
      engine.Destroy(agent.gameObject());
      engine.Tick(kFrame);
    }
    for (SceneObject* t : tiles) engine.Destroy(*t);
    engine.Tick(kFrame);
  }
}

// Faces at different heights join within the surface's step height, and not beyond it.
TEST_F(NavAgents, StepsJoinFacesUpToTheStepHeight) {
  const struct {
    float step;
    bool crosses;
  } cases[] = {{0.3f, true}, {0.6f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    std::vector<SceneObject*> tiles;
    for (int col = 0; col < 2; ++col) tiles.push_back(&Tile(col, 0));
    for (int col = 2; col < 4; ++col) tiles.push_back(&Tile(col, 0, c.step));
    Build();
    NavMeshAgent& agent = Agent(Vec3(0));
    agent.SetDestination(Vec3(3 * kTile, c.step, 0));
    Run(3);
    const Vec3 at = agent.transform().position();
    if (c.crosses) {
      EXPECT_LT(Flat(at, Vec3(3 * kTile, 0, 0)), 0.05f);
      EXPECT_NEAR(at.y, c.step, 1e-3f);
    } else {
      EXPECT_LT(at.x, 1.5f * kTile + 0.01f);  // held at the foot of the step
    }
    for (SceneObject* t : tiles) engine.Destroy(*t);
    engine.Destroy(agent.gameObject());
    engine.Tick(kFrame);
  }
}

// A character and the surface as the level files set them: the loaded speed is the speed.
TEST(NavAssets, LoadedAgentAndSurfaceSettingsApply) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nav_assets_XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "Templates");
  std::ofstream(root / "Templates/Runner.json") << R"({ "name": "Runner",
      "components": [ { "type": "NavMeshAgent", "speed": 7, "acceleration": 1000, "radius": 0.2, "angularSpeed": 0 } ] })";
  std::ofstream(root / "Templates/Surface.json") << R"({ "name": "Surface",
      "components": [ { "type": "NavMeshSurface", "method": "Voxels", "stepHeight": 0.2, "walkableLayers": ["Walkable"] } ] })";
  {
    Engine engine{EngineSettings{root.string(), "", 0}};
    engine.layers().Register("Walkable", kWalkable);
    for (int col = 0; col < 12; ++col) {
      SceneObject& tile = engine.CreateObject("tile");
      tile.SetLayer(kWalkable);
      tile.transform().SetPosition(Vec3(kTile * static_cast<float>(col), 0, 0));
      auto& box = tile.AddComponent<BoxCollider>();
      box.SetSize(Vec3(kTile, 0.2f, kTile));
      box.SetCenter(Vec3(0, -0.1f, 0));
    }
    Instantiate(Resources::Load("Templates/Surface")).GetComponent<NavMeshSurface>()->Build();
    NavMeshAgent& runner = *Instantiate(Resources::Load("Templates/Runner")).GetComponent<NavMeshAgent>();
    runner.SetDestination(Vec3(11 * kTile, 0, 0));
    for (int frame = 0; frame < 60; ++frame) engine.Tick(kFrame);
    EXPECT_NEAR(runner.transform().position().x, 7, 0.3f);   // a second at 7 units per second
    EXPECT_EQ(runner.transform().forward(), Vec3(0, 0, 1));  // angular speed 0: never turns
  }
  std::filesystem::remove_all(root);
}

}  // namespace
