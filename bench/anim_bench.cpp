// Animation and particle costs on the CPU: posing a crowd of characters and simulating the
// sprays of a busy level, one whole frame per iteration.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Draws nothing, but makes every frame a drawn one: characters are posed only in those.
class BlindDevice final : public RenderDevice {
 public:
  RenderStats Draw(const RenderFrame&) override { return {}; }
};

// A character shaped like the template: the limbs are pivots under the body, each with the
// object that would carry its mesh.
Animator& MakeCharacter(Engine& engine, const Vec3& position) {
  struct Limb {
    const char* name;
    Vec3 pivot;
  };
  static constexpr std::array<Limb, 5> kLimbs{{{"Head", {0, 0.23f, 0}},
                                               {"ArmL", {-0.27f, 0.19f, 0}},
                                               {"ArmR", {0.27f, 0.19f, 0}},
                                               {"LegL", {-0.11f, -0.2f, 0}},
                                               {"LegR", {0.11f, -0.2f, 0}}}};
  SceneObject& root = engine.CreateObject("Character");
  root.transform().SetPosition(position);
  Transform& body = engine.CreateObject("Body", &root.transform()).transform();
  body.SetLocalPosition({0, 0.58f, 0});
  for (const Limb& limb : kLimbs) {
    Transform& pivot = engine.CreateObject(limb.name, &body).transform();
    pivot.SetLocalPosition(limb.pivot);
    engine.CreateObject("Mesh", &pivot).transform().SetLocalPosition({0, -0.17f, 0});
  }
  return root.AddComponent<Animator>();
}

void BM_Animator(benchmark::State& state) {
  Engine engine;
  BlindDevice device;
  engine.System<RenderSystem>().SetDevice(&device);
  const int count = static_cast<int>(state.range(0));
  std::vector<Animator*> crowd;
  for (int i = 0; i < count; ++i) {
    Animator& a = MakeCharacter(engine, {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    // Most of a crowd runs; a few stand, fly or dance.
    a.SetBool("Run", i % 4 != 0);
    if (i % 25 == 0) a.Play(i % 50 == 0 ? "Fly" : "Samba", 0, true);
    crowd.push_back(&a);
  }
  for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
  bool run = false;
  std::size_t next = 1;
  for (auto _ : state) {
    // One character a frame changes between standing and running, so cross-fades are part of it.
    crowd[next]->SetBool("Run", run);
    next = next % (crowd.size() - 1) + 1;
    run = !run;
    engine.Tick(kFrame);
  }
  engine.System<RenderSystem>().SetDevice(nullptr);
}
BENCHMARK(BM_Animator)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_Particles(benchmark::State& state) {
  Engine engine;
  // Ten sprays that each keep a tenth of the particles alive.
  constexpr int kEffects = 10;
  const float perEffect = static_cast<float>(state.range(0)) / kEffects;
  std::vector<ParticleSystem*> effects;
  for (int i = 0; i < kEffects; ++i) {
    SceneObject& obj = engine.CreateObject("Fx");
    obj.transform().SetPosition({static_cast<float>(i), 0, 0});
    ParticleSystem& ps = obj.AddComponent<ParticleSystem>();
    ps.SetMaxParticles(static_cast<int>(2 * perEffect));
    ps.SetStartLifetime(1);
    ps.SetEmissionRate(perEffect);
    ps.SetGravityModifier(1);
    ps.SetStartColorRandomBetween({1, 0.36f, 0, 1}, {0.99f, 0.78f, 0, 1});
    effects.push_back(&ps);
  }
  for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
  std::size_t live = 0;
  for (auto _ : state) {
    engine.Tick(kFrame);
    live = 0;
    for (const ParticleSystem* ps : effects) live += ps->particles().size();
  }
  state.counters["live"] = static_cast<double>(live);
}
BENCHMARK(BM_Particles)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
