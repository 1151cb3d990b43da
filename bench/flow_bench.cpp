// The level's start-up: from loading scene "Main" to the menu on screen, headless.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/services/game_analytics.h"

using namespace platform;

namespace {

// Cold: a new engine each time, so the templates are read and parsed too. Warm: the reload the
// end screens' buttons do, with the templates already loaded.
void BM_StartupToMenu(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("gridswarmer-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  auto make = [&] {
    auto engine = std::make_unique<Engine>(EngineSettings{GRIDSWARMER_ASSETS_DIR, data.string(), 1});
    game::Install(*engine);
    engine->System<GameAnalyticsService>().SetSdk(std::make_unique<RecordingGameAnalytics>());
    return engine;
  };
  std::unique_ptr<Engine> engine = warm ? make() : nullptr;
  if (warm) engine->LoadSceneNow("Main");
  for (auto _ : state) {
    if (!warm) engine = make();
    engine->LoadSceneNow("Main");
    engine->Tick(1.0 / 60.0);  // the menu's first frame
    benchmark::DoNotOptimize(game::GameManager::Instance.Get());
  }
  engine.reset();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartupToMenu)->Arg(0)->Arg(1)->ArgNames({"warm"})->Unit(benchmark::kMillisecond);

}  // namespace
