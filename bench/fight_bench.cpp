// The fight at the ship, frame by frame, and a whole level played by the built-in bot headless.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/phase_allocations.h"
#include "app/play_phase.h"
#include "app/session.h"
#include "bench/shipped_scene.h"
#include "game/opponents/ship.h"
#include "platform/core/allocation_count.h"

using namespace platform;
using benchsupport::EmptyBoard;
using benchsupport::JoinMembers;
using benchsupport::kFrame;
using benchsupport::MeasuredFrame;
using benchsupport::ShippedScene;
namespace fs = std::filesystem;

namespace {

// The shipped first world with its board swapped for `boardTiles` empty tiles beyond the ship
// (the formation's spare cells) and its crew for `crew` members spread over the deck; the
// shipped scene over it, with a humans pool of `humans`.
ShippedScene FightScene(int boardTiles, int humans, int crew) {
  nlohmann::ordered_json world =
      nlohmann::ordered_json::parse(std::ifstream(fs::path(GRIDSWARMER_ASSETS_DIR) / "Levels" / "World0.json"));
  nlohmann::ordered_json children = EmptyBoard(boardTiles);
  for (auto& child : world["children"]) {
    if (child.contains("template")) continue;  // the shipped board and its obstacles
    if (child["name"] == "PirateShip") {
      nlohmann::ordered_json deck = nlohmann::ordered_json::array();
      for (auto& part : child["children"]) {
        if (part.value("template", "") != "Templates/Human") deck.push_back(part);
      }
      // Six abreast over the deck's width, ten deep over its length.
      for (int i = 0; i < crew; ++i) {
        const float x = -1.75f + 0.7f * static_cast<float>(i % 6);
        const float z = -10.6f + 0.4f * static_cast<float>(i / 6 % 10);
        deck.push_back({{"template", "Templates/Human"},
                        {"name", "Crew" + std::to_string(i)},
                        {"position", {x, 5.23, z}},
                        {"rotation", {0, 180, 0}}});
      }
      child["children"] = deck;
    }
    children.push_back(child);
  }
  world["children"] = children;
  return ShippedScene("fightbench", {{"humansCapacity", humans}}, world);
}

// Members join as in BM_RunFrame; the world then scrolls to the flag and the ship docks as in
// play. The crew are marked as already hit, so every kill contact is still delivered and
// checked but none ends the fight while it is timed.
void BM_FightFrame(benchmark::State& state, int members, int crewCount) {
  const ShippedScene scene = FightScene(15, members, crewCount);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (game::Tile* tile : board) crowd.AttachTile(*tile, nullptr);
  JoinMembers(scene, members);
  game::GameManager::StartGame();
  game::Ship& ship = *game::GameManager::Ship();
  // The fight is on once the ship has docked and every crew member has a target.
  auto fighting = [&] {
    if (game::GameManager::mode() != game::GameManager::Mode::ATTACK) return false;
    for (const auto& member : ship.enemies) {
      if (member && !member->target) return false;
    }
    return true;
  };
  for (int i = 0; i < 60 * 30 && !fighting(); ++i) scene.engine->Tick(kFrame);
  if (!fighting()) {
    state.SkipWithError("the fight never started");
    return;
  }
  // Crew killed on the way in stay in the list as empty references.
  for (const auto& member : ship.enemies) {
    if (member) member->hit = true;
  }
  for (int i = 0; i < 60; ++i) scene.engine->Tick(kFrame);  // both sides have met
  for (auto _ : state) MeasuredFrame(*scene.engine);
  state.counters["members"] = static_cast<double>(crowd.playerCharacters.size());
  state.counters["crew"] = static_cast<double>(
      std::count_if(ship.enemies.begin(), ship.enemies.end(), [](const auto& m) { return static_cast<bool>(m); }));
}
// No kill ends the timed fight, so the piles on the crew grow denser frame after frame: every
// size is timed over the same frames from the meeting on, or a small crowd, which the library
// would run for many more frames, would be measured at a later and denser stage than a large one.
constexpr benchmark::IterationCount kTimedFrames = 120;
BENCHMARK_CAPTURE(BM_FightFrame, 150x60, 150, 60)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK_CAPTURE(BM_FightFrame, 300x60, 300, 60)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK_CAPTURE(BM_FightFrame, 600x60, 600, 60)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK_CAPTURE(BM_FightFrame, 1200x60, 1200, 60)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);

// `--headless --bot --levels 1 --seed 1 --data-dir DATA`.
app::Options OneBotLevel(const fs::path& data) {
  app::Options options;
  options.headless = true;
  options.bot = true;
  options.levels = 1;
  options.seed = 1;
  options.dataDir = data.string();
  return options;
}

// The program's headless run of one level (`--headless --bot --levels 1`), start-up included,
// on a fresh data folder each time so it is always the first world. The counters give the
// allocations of one level by phase, start-up frame apart.
void BM_HeadlessLevel(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("gridswarmer-levelbench-" + std::to_string(::getpid()));
  const app::Options options = OneBotLevel(data);
  double gameSeconds = 0;
  double startup = 0;
  app::PhaseAllocations phases;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    auto session = std::make_unique<app::Session>(options);
    state.ResumeTiming();
    Engine& engine = session->engine();
    const std::uint64_t before = platform::AllocationCount();
    engine.LoadSceneNow(options.scene);
    engine.Tick(kFrame);
    startup += static_cast<double>(platform::AllocationCount() - before);
    long frames = 1;
    while (!session->Finished(frames) && frames < 60 * 600) {
      phases.BeginFrame();
      engine.Tick(kFrame);
      phases.EndFrame();
      ++frames;
    }
    state.PauseTiming();
    gameSeconds += engine.time().time;
    const bool ended = session->Finished(frames);
    session.reset();
    state.ResumeTiming();
    if (!ended) {
      state.SkipWithError("the bot did not finish the level");
      break;
    }
  }
  fs::remove_all(data);
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["game_per_wall"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["allocs_startup"] = benchmark::Counter(startup, benchmark::Counter::kAvgIterations);
  for (const app::PlayPhase phase : {app::PlayPhase::Menu, app::PlayPhase::Run, app::PlayPhase::Fight, app::PlayPhase::Merge}) {
    state.counters[std::string("allocs_") + app::PlayPhaseName(phase)] =
        benchmark::Counter(static_cast<double>(phases.allocations(phase)), benchmark::Counter::kAvgIterations);
  }
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a level's end screen to the next level's first frame: the screen's button asks for the
// scene again, the frame ends with the reload, and the next frame runs the level's start-up.
// Each iteration has the bot play the first world to its end first, untimed. `heaviestAfter`:
// the slowest of the fifteen frames after, in ms, which release the old scene's memory.
void BM_LevelReload(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("gridswarmer-reloadbench-" + std::to_string(::getpid()));
  const app::Options options = OneBotLevel(data);
  double allocations = 0;
  double heaviestAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    auto session = std::make_unique<app::Session>(options);
    Engine& engine = session->engine();
    engine.LoadSceneNow(options.scene);
    long frames = 0;
    for (; !session->Finished(frames) && frames < 60 * 600; ++frames) engine.Tick(kFrame);
    if (!session->Finished(frames)) {
      state.SkipWithError("the bot did not finish the level");
      break;
    }
    state.ResumeTiming();
    const std::uint64_t before = platform::AllocationCount();
    engine.LoadScene(options.scene);
    engine.Tick(kFrame);  // ends with the reload
    engine.Tick(kFrame);  // the next level's start-up
    allocations += static_cast<double>(platform::AllocationCount() - before);
    state.PauseTiming();
    // The old scene's memory goes over the frames after the swap: the slowest of them, in ms.
    double heaviest = 0;
    for (int i = 0; i < 15; ++i) {
      const auto start = std::chrono::steady_clock::now();
      engine.Tick(kFrame);
      heaviest = std::max(heaviest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    heaviestAfter += heaviest;
    session.reset();
    state.ResumeTiming();
  }
  fs::remove_all(data);
  state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.counters["heaviestAfter"] = benchmark::Counter(heaviestAfter, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelReload)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame that ends the first world: it saves the game and opens the end screen. The two
// after it read and copy the next world to wait for the reload, which BM_LevelReload then no
// longer makes; `heaviestAfter` is the slowest of the ten frames after the end, in ms.
void BM_LevelEndFrame(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("gridswarmer-endbench-" + std::to_string(::getpid()));
  const app::Options options = OneBotLevel(data);
  double heaviestAfter = 0;
  for (auto _ : state) {
    fs::remove_all(data);
    auto session = std::make_unique<app::Session>(options);
    Engine& engine = session->engine();
    engine.LoadSceneNow(options.scene);
    auto timedTick = [&engine] {
      const auto start = std::chrono::steady_clock::now();
      engine.Tick(kFrame);
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double seconds = -1;
    for (long frames = 0; seconds < 0 && frames < 60 * 600; ++frames) {
      const double took = timedTick();
      if (app::CurrentPlayPhase() == app::PlayPhase::Ended) seconds = took;
    }
    if (seconds < 0) {
      state.SkipWithError("the level did not end");
      break;
    }
    double heaviest = 0;
    for (int i = 0; i < 10; ++i) heaviest = std::max(heaviest, timedTick());
    heaviestAfter += heaviest * 1e3;
    state.SetIterationTime(seconds);
  }
  fs::remove_all(data);
  state.counters["heaviestAfter"] = benchmark::Counter(heaviestAfter, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelEndFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
