// The run over the board: the frame of a capture onto a large formation, and a steady frame of
// a big crowd on the move.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/shipped_scene.h"

using namespace platform;
using benchsupport::EmptyBoard;
using benchsupport::JoinMembers;
using benchsupport::kFrame;
using benchsupport::MeasuredFrame;
using benchsupport::ShippedScene;

namespace {

// The shipped scene over the first world with its board swapped for `boardTiles` empty tiles
// far ahead of the crowd, and its flag and ship moved beyond any run the benchmarks time; with a
// humans pool of `humans`.
ShippedScene RunScene(int boardTiles, int humans) {
  nlohmann::ordered_json world =
      nlohmann::ordered_json::parse(std::ifstream(std::filesystem::path(GRIDSWARMER_ASSETS_DIR) / "Levels" / "World0.json"));
  nlohmann::ordered_json children = EmptyBoard(boardTiles);
  for (auto& child : world["children"]) {
    if (child.contains("template")) continue;  // the shipped board and its obstacles
    child["position"][2] = child["position"][2].get<double>() + 5000;
    children.push_back(child);
  }
  world["children"] = children;
  return ShippedScene("runbench", {{"humansCapacity", humans}}, world);
}

void BM_CaptureFrame(benchmark::State& state) {
  const ShippedScene scene = RunScene(50, 8);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (int i = 0; i < 44; ++i) crowd.AttachTile(*board[i], nullptr);  // with the root: 45 tiles
  scene.engine->Tick(kFrame);
  game::Tile& next = *board[44];
  const int row = crowd.currentRow, col = crowd.currentCol;
  const auto side = crowd.tilePosition;
  const float count = crowd.tileCaptureCount;
  for (auto _ : state) {
    crowd.AttachTile(next, nullptr);
    scene.engine->Tick(kFrame);
    state.PauseTiming();
    // Take the tile back off and rewind the cursor, so every iteration attaches the 46th tile.
    crowd.tiles.pop_back();
    next.transform().SetParent(crowd.world.Get(), true);
    next.obstacleHitEvent.RemoveAllListeners();
    crowd.currentRow = row;
    crowd.currentCol = col;
    crowd.tilePosition = side;
    crowd.tileCaptureCount = count;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

// `members` crowd members spread over a formation of `tiles` tiles (the root included): three a
// tile as the shipped boards hold, or ten a tile where agents have little room to rest.
void BM_RunFrame(benchmark::State& state, int members, int tiles) {
  const ShippedScene scene = RunScene(tiles - 1, members);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (int i = 0; i + 1 < tiles; ++i) crowd.AttachTile(*board[static_cast<std::size_t>(i)], nullptr);
  JoinMembers(scene, members);
  game::GameManager::StartGame();
  for (int i = 0; i < 120; ++i) scene.engine->Tick(kFrame);  // settle: agents seated, tasks done
  for (auto _ : state) MeasuredFrame(*scene.engine);
  state.counters["members"] = static_cast<double>(crowd.playerCharacters.size());
  state.counters["tiles"] = static_cast<double>(crowd.tiles.size());
}
BENCHMARK_CAPTURE(BM_RunFrame, 150, 150, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunFrame, 150x15, 150, 15)->Unit(benchmark::kMillisecond);

}  // namespace
