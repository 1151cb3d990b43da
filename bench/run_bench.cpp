// The run over the board: the frame of a capture onto a large formation, and a steady frame of
// a big crowd on the move.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/services/game_analytics.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The shipped scene over a board of `boardTiles` empty tiles far ahead of the crowd, with a
// humans pool of `humans`.
struct RunScene {
  fs::path root = fs::temp_directory_path() / ("gridswarmer-runbench-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;

  RunScene(int boardTiles, int humans) {
    const fs::path assets = GRIDSWARMER_ASSETS_DIR;
    fs::remove_all(root);
    fs::create_directories(root / "Levels");
    fs::create_directories(root / "Scenes");
    fs::create_directories(root / "data");
    fs::create_directory_symlink(fs::canonical(assets / "Templates"), root / "Templates");
    fs::create_directory_symlink(fs::canonical(assets / "fonts"), root / "fonts");
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(assets / "Scenes" / "Main.json"));
    for (auto& obj : scene["objects"]) {
      if (!obj.contains("components")) continue;
      for (auto& c : obj["components"]) {
        if (c["type"] == "GameManager") {
          c["humansCapacity"] = humans;
          c["noOfLevels"] = 1;
        }
      }
    }
    std::ofstream(root / "Scenes" / "Main.json") << scene.dump();
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < boardTiles; ++i) {
      children.push_back({{"template", "Templates/Tile"},
                          {"name", "B" + std::to_string(i)},
                          {"position", {0, 0, 200 + 3 * i}},
                          {"overrides", {{"Tile", {{"noOfHumans", 0}, {"powerX", 0}}}}}});
    }
    std::ofstream(root / "Levels" / "World0.json") << nlohmann::json{{"name", "World0"}, {"children", children}}.dump();
    engine = std::make_unique<Engine>(EngineSettings{root.string(), (root / "data").string(), 1});
    game::RegisterComponents(engine->components());
    engine->System<GameAnalyticsService>().SetSdk(std::make_unique<RecordingGameAnalytics>());
    engine->LoadSceneNow("Main");
    engine->Tick(1.0 / 60.0);
  }
  ~RunScene() {
    engine.reset();
    fs::remove_all(root);
  }
  game::GameManager& gm() const { return *game::GameManager::Instance; }
  game::Player& crowd() const { return *game::GameManager::Player(); }
};

void BM_CaptureFrame(benchmark::State& state) {
  RunScene scene(50, 8);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (int i = 0; i < 44; ++i) crowd.AttachTile(*board[i], nullptr);  // with the root: 45 tiles
  scene.engine->Tick(1.0 / 60.0);
  game::Tile& next = *board[44];
  const int row = crowd.currentRow, col = crowd.currentCol;
  const auto side = crowd.tilePosition;
  const float count = crowd.tileCaptureCount;
  for (auto _ : state) {
    crowd.AttachTile(next, nullptr);
    scene.engine->Tick(1.0 / 60.0);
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
  RunScene scene(20, members);
  game::Player& crowd = scene.crowd();
  std::vector<game::Tile*> board;
  for (const auto& t : scene.gm().tiles) {
    if (!t->Captured()) board.push_back(t.Get());
  }
  for (int i = 0; i < 14; ++i) crowd.AttachTile(*board[i], nullptr);
  Rng& rng = scene.engine->random();
  for (int i = 0; i < members; ++i) {
    SceneObject* obj = scene.gm().GetHuman();
    if (!obj) break;
    game::Tile& tile = *crowd.tiles[i % crowd.tiles.size()];
    obj->transform().SetParent(&tile.transform(), false);
    obj->transform().SetLocalPosition({rng.Range(-0.5f, 0.5f), 0.2f, rng.Range(-0.5f, 0.5f)});
    obj->SetActive(true);
    auto* h = obj->GetComponent<game::Human>();
    h->Init();
    h->EnableAgent(true);
    h->ChangeToPlayer();
    crowd.OnCapture(*h);
  }
  game::GameManager::StartGame();
  for (int i = 0; i < 120; ++i) scene.engine->Tick(1.0 / 60.0);  // settle: agents seated, tasks done
  for (auto _ : state) scene.engine->Tick(1.0 / 60.0);
  state.counters["members"] = static_cast<double>(crowd.playerCharacters.size());
}
BENCHMARK(BM_RunFrame)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
