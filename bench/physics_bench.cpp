// Physics step cost: a level's worth of trigger colliders moving by transform (tiles and the
// characters on them) plus jewels bouncing as dynamic bodies.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

namespace {

class Tally final : public ComponentOf<Tally> {
 public:
  int* count = nullptr;
  void OnTriggerEnter(Collider&) override { ++*count; }
};

SceneObject& Tile(Engine& engine, Transform& parent, int index, int* contacts) {
  SceneObject& tile = engine.CreateObject("tile", &parent);
  tile.SetTag("Tile");
  tile.transform().SetLocalPosition(Vec3(1.4f * static_cast<float>(index % 3), 0, 1.4f * static_cast<float>(index / 3)));
  auto& box = tile.AddComponent<BoxCollider>();
  box.SetSize(Vec3(1.4f, 1, 1.4f));
  box.SetCenter(Vec3(0, -0.3f, 0));
  box.SetIsTrigger(true);
  tile.AddComponent<Tally>().count = contacts;
  return tile;
}

// Arg: trigger colliders. A fifth are tiles (60 in the crowd's formation, the rest on the board
// ahead), the others characters standing on them in clusters; 50 jewels fall onto a deck.
void BM_PhysicsStep(benchmark::State& state) {
  Engine engine;
  const int triggers = static_cast<int>(state.range(0));
  const int tiles = triggers / 5;
  int contacts = 0;
  SceneObject& world = engine.CreateObject("world");
  SceneObject& crowd = engine.CreateObject("crowd");
  crowd.AddComponent<RigidBody>().SetIsKinematic(true);
  for (int i = 0; i < tiles; ++i) Tile(engine, (i < 60 ? crowd : world).transform(), i, &contacts);
  for (int i = 0; i < triggers - tiles; ++i) {
    Transform& parent = (i % 2 == 0 ? crowd : world).transform();
    SceneObject& human = engine.CreateObject("human", &parent);
    const int spot = i / 2;
    human.transform().SetLocalPosition(
        Vec3(0.4f * static_cast<float>(spot % 10) - 0.5f, 0.2f, 0.5f * static_cast<float>(spot / 10)));
    auto& capsule = human.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.15f);
    capsule.SetHeight(0.8f);
    capsule.SetCenter(Vec3(0, 0.4f, 0));
    capsule.SetIsTrigger(true);
    human.AddComponent<RigidBody>().SetIsKinematic(true);
    human.AddComponent<Tally>().count = &contacts;
  }
  SceneObject& deck = engine.CreateObject("deck");
  deck.transform().SetPosition(Vec3(2, -3, 40));
  deck.AddComponent<BoxCollider>().SetSize(Vec3(12, 1, 12));
  for (int i = 0; i < 50; ++i) {
    SceneObject& jewel = engine.CreateObject("jewel");
    jewel.transform().SetPosition(Vec3(static_cast<float>(i % 5), 0.6f * static_cast<float>(i / 5), 38 + 0.3f * (i % 3)));
    jewel.transform().SetLocalScale(Vec3(0.3f));
    jewel.AddComponent<BoxCollider>();
    jewel.AddComponent<RigidBody>();
  }
  // The world scrolls back and forth under the crowd, which sways sideways: everything moves.
  int step = 0;
  auto move = [&] {
    const float t = 0.05f * static_cast<float>(step++);
    world.transform().SetPosition(Vec3(0, 0, 3.0f * std::sin(t)));
    crowd.transform().SetPosition(Vec3(0.8f * std::sin(2.3f * t), 0, 0));
  };
  for (int i = 0; i < 120; ++i) {
    move();
    engine.Tick(1.0 / 60.0);
  }
  const int warmedUp = contacts;
  for (auto _ : state) {
    move();
    engine.Tick(1.0 / 60.0);  // one frame: exactly one physics step
  }
  state.counters["contacts/step"] =
      benchmark::Counter(static_cast<double>(contacts - warmedUp), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
