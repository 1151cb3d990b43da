// The run over the board: the frame of a capture onto a large formation, and a steady frame of
// a big crowd on the move.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/shipped_scene.h"

using namespace platform;
using benchsupport::EmptyBoard;
using benchsupport::JoinMembers;
using benchsupport::kFrame;
using benchsupport::ShippedScene;

namespace {

// The shipped scene over a board of `boardTiles` empty tiles far ahead of the crowd, with a
// humans pool of `humans`.
ShippedScene RunScene(int boardTiles, int humans) {
  return ShippedScene("runbench", {{"humansCapacity", humans}},
                      {{"name", "World0"}, {"children", EmptyBoard(boardTiles)}});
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

void BM_RunFrame(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const ShippedScene scene = RunScene(20, members);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (int i = 0; i < 14; ++i) crowd.AttachTile(*board[i], nullptr);
  JoinMembers(scene, members);
  game::GameManager::StartGame();
  for (int i = 0; i < 120; ++i) scene.engine->Tick(kFrame);  // settle: agents seated, tasks done
  for (auto _ : state) scene.engine->Tick(kFrame);
  state.counters["members"] = static_cast<double>(crowd.playerCharacters.size());
}
BENCHMARK(BM_RunFrame)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
