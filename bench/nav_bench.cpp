// Navigation costs: rebuilding the mesh over the crowd's formation and the docked ship's deck
// (direct and voxel builds of the same scene), and a frame of a fight-sized crowd of agents.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

constexpr float kTile = 1.4f;
constexpr int kWalkable = 8;  // the layer the crowd stands on, named as the game names it

SceneObject& Tile(Engine& engine, Transform& parent, Vec3 local, int characters) {
  SceneObject& tile = engine.CreateObject("tile", &parent);
  tile.SetLayer(kWalkable);
  tile.SetTag("Tile");
  tile.transform().SetLocalPosition(local);
  auto& box = tile.AddComponent<BoxCollider>();
  box.SetSize(Vec3(kTile, 1, kTile));
  box.SetCenter(Vec3(0, -0.5f, 0));
  box.SetIsTrigger(true);
  // Characters stand on the tile, on its layer, as after a capture.
  for (int i = 0; i < characters; ++i) {
    SceneObject& human = engine.CreateObject("human", &tile.transform());
    human.SetLayer(kWalkable);
    human.transform().SetLocalPosition(Vec3(0.4f * static_cast<float>(i - 1), 0, 0));
    human.AddComponent<CapsuleCollider>().SetIsTrigger(true);
  }
  return tile;
}

// The formation: `tiles` tiles in rows of three behind the root, towards −z; the ship's 6 × 4
// deck docked in front of it, half a tile off the formation's columns.
NavMeshSurface& Level(Engine& engine, int tiles, int charactersPerTile) {
  SceneObject& crowd = engine.CreateObject("crowd");
  for (int i = 0; i < tiles; ++i) {
    Tile(engine, crowd.transform(), Vec3(kTile * static_cast<float>(i % 3 - 1), 0, -kTile * static_cast<float>(i / 3)),
         charactersPerTile);
  }
  SceneObject& ship = engine.CreateObject("ship");
  ship.transform().SetPosition(Vec3(0, 0, kTile));
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 6; ++col) {
      Tile(engine, ship.transform(), Vec3(kTile * (static_cast<float>(col) - 2.5f), 0, kTile * static_cast<float>(row)),
           charactersPerTile);
    }
  }
  engine.layers().Register("Tile", kWalkable);
  NavMeshSurface& surface = engine.CreateObject("surface").AddComponent<NavMeshSurface>();
  surface.SetWalkableLayers({"Tile"});
  return surface;
}

void Rebuild(benchmark::State& state, NavMeshSurface::Method method) {
  Engine engine;
  NavMeshSurface& surface = Level(engine, static_cast<int>(state.range(0)), 3);
  surface.SetMethod(method);
  surface.Build();
  for (auto _ : state) surface.Build();
}

void BM_NavMeshRebuild(benchmark::State& state) { Rebuild(state, NavMeshSurface::Method::Grid); }
BENCHMARK(BM_NavMeshRebuild)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_NavMeshRebuildVoxel(benchmark::State& state) { Rebuild(state, NavMeshSurface::Method::Voxels); }
BENCHMARK(BM_NavMeshRebuildVoxel)->Arg(60)->Unit(benchmark::kMicrosecond);

// Goes round a circle over the level, as a fleeing character would.
class Wanderer final : public ComponentOf<Wanderer> {
 public:
  Vec3 centre{0, 0, 0};
  float radius = 1;
  float phase = 0;
  void Update() override {
    phase += 0.8f * Time::deltaTime();
    transform().SetPosition(centre + radius * Vec3(std::cos(phase), 0, std::sin(phase)));
  }
};

// Sets its agent's destination to its target every frame, as the characters do in a fight.
class Chaser final : public ComponentOf<Chaser> {
 public:
  Transform* target = nullptr;
  NavMeshAgent* agent = nullptr;
  void Update() override { agent->SetDestination(target->position()); }
};

void BM_CrowdUpdate(benchmark::State& state) {
  Engine engine;
  Level(engine, 60, 0).Build();  // the agents are the characters here
  std::vector<Transform*> targets;
  for (int i = 0; i < 60; ++i) {
    auto& w = engine.CreateObject("target").AddComponent<Wanderer>();
    w.centre = Vec3(0, 0, -0.45f * static_cast<float>(i));
    w.radius = 0.8f + 0.4f * static_cast<float>(i % 4);
    w.phase = static_cast<float>(i);
    targets.push_back(&w.transform());
  }
  const int agents = static_cast<int>(state.range(0));
  for (int i = 0; i < agents; ++i) {
    SceneObject& character = engine.CreateObject("character");
    character.transform().SetPosition(Vec3(0.45f * static_cast<float>(i % 7 - 3), 0, 4.5f - 0.45f * static_cast<float>(i / 7)));
    auto& agent = character.AddComponent<NavMeshAgent>();
    agent.SetRadius(0.15f);
    agent.SetHeight(0.8f);
    auto& chaser = character.AddComponent<Chaser>();
    chaser.agent = &agent;
    chaser.target = targets[i % targets.size()];
  }
  for (int i = 0; i < 120; ++i) engine.Tick(1.0 / 60.0);
  for (auto _ : state) engine.Tick(1.0 / 60.0);
}
BENCHMARK(BM_CrowdUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
