// Engine core costs: an idle frame, a frame task's round trip, copying a template.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

using namespace platform;

namespace {

class Idle final : public ComponentOf<Idle> {};

class Marker final : public ComponentOf<Marker> {
 public:
  Ref<SceneObject> target;
  float speed = 1;
  void VisitFields(FieldVisitor& v) override {
    v.Field("target", target);
    v.Field("speed", speed);
  }
};

Task WaitOneFrame() { co_await NextFrame(); }

void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) engine.CreateObject("idle").AddComponent<Idle>();
  engine.Tick(1.0 / 60.0);
  for (auto _ : state) engine.Tick(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_TaskStartFinish(benchmark::State& state) {
  Engine engine;
  auto& owner = engine.CreateObject("owner").AddComponent<Idle>();
  engine.Tick(1.0 / 60.0);
  // Each iteration is a whole frame of an otherwise empty scene, so the figure includes it.
  for (auto _ : state) {
    owner.StartTask(WaitOneFrame());
    engine.Tick(1.0 / 60.0);
  }
}
BENCHMARK(BM_TaskStartFinish);

void BM_Instantiate(benchmark::State& state) {
  Engine engine;
  // A template: a root with children, each with a behaviour whose reference points inside.
  SceneObject& proto = engine.CreateObject("proto");
  proto.SetActive(false);
  for (int i = 1; i < state.range(0); ++i) {
    SceneObject& child = engine.CreateObject("part", &proto.transform());
    child.AddComponent<Marker>().target = &proto;
  }
  for (auto _ : state) {
    SceneObject& copy = engine.Instantiate(proto);
    state.PauseTiming();
    engine.Destroy(copy);
    engine.Tick(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
