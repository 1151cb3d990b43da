// The audio callback's work: mixing a full set of voices into one 10 ms buffer at 48 kHz.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

void BM_AudioMix(benchmark::State& state) {
  constexpr int kRate = 48000;
  constexpr int kFrames = kRate / 100;
  const Tone tones[] = {{Wave::Saw, 0, 1.0f, 220, 880, 0.4f}, {Wave::Noise, 0, 1.0f, 4000, 500, 0.2f}};
  const Samples sound = Synthesize(tones, kRate);
  // As many sounds as voices, since one sound holds only a few voices at a time.
  const std::vector<SoundView> views(static_cast<std::size_t>(state.range(0)),
                                     SoundView{sound.data(), static_cast<std::uint32_t>(sound.size())});
  Mixer mixer;
  mixer.SetSounds(views);
  // Each voice at its own rate, so none shares a read position with another; looping keeps
  // them all sounding however long the benchmark runs.
  for (int i = 0; i < state.range(0); ++i) {
    mixer.Play(i, i == 0 ? AudioBus::Music : AudioBus::Effects, 0.1f, 0.5f + 0.05f * static_cast<float>(i), true);
  }
  std::vector<float> out(kFrames * 2);
  mixer.Mix(out.data(), kFrames, 2);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const testsupport::AllocationCounter counter;
    mixer.Mix(out.data(), kFrames, 2);
    allocations += counter.count();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.activeVoices();
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_AudioMix)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
