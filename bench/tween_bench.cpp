// Tween costs: one step of many running position tweens, and starting one tween.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

void BM_TweenUpdate(benchmark::State& state) {
  Engine engine;
  TweenRunner& runner = engine.System<TweenRunner>();
  for (int i = 0; i < state.range(0); ++i) {
    Transform& t = engine.CreateObject("mover").transform();
    // Long enough that none ends while the benchmark runs.
    Tweens::Move(t, Vec3(static_cast<float>(i), 1, 2), 1e6f);
  }
  for (auto _ : state) runner.Advance(UpdateMode::Frame, 1.0 / 60.0, 1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TweenStart(benchmark::State& state) {
  Engine engine;
  TweenRunner& runner = engine.System<TweenRunner>();
  Transform& t = engine.CreateObject("mover").transform();
  int arrivals = 0;
  for (auto _ : state) {
    // Made, started by its first step (start value read, first value written), then ended;
    // the next step recycles its record.
    Tween tween = Tweens::Move(t, Vec3(1, 2, 3), 0.5f).SetEase(Ease::OutBack).OnComplete([&arrivals] { ++arrivals; });
    runner.Advance(UpdateMode::Frame, 1.0 / 60.0, 1.0 / 60.0);
    tween.Kill();
  }
  benchmark::DoNotOptimize(arrivals);
}
BENCHMARK(BM_TweenStart);

}  // namespace
