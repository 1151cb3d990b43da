#pragma once
// The shipped scene "Main" over a level world of a benchmark's own, and the crowd it grows there.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/services/game_analytics.h"

namespace benchsupport {

inline constexpr double kFrame = 1.0 / 60.0;

/// One frame of the timed loop. Kept out of line so an instruction count can be confined to the
/// frames measured: `valgrind --tool=callgrind --toggle-collect='benchsupport::MeasuredFrame*'`.
[[gnu::noinline]] inline void MeasuredFrame(platform::Engine& engine) { engine.Tick(kFrame); }

/// `count` empty board tiles far ahead of the crowd: the formation's spare cells.
inline nlohmann::ordered_json EmptyBoard(int count) {
  nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i) {
    tiles.push_back({{"template", "Templates/Tile"},
                     {"name", "B" + std::to_string(i)},
                     {"position", {0, 0, 200 + 3 * i}},
                     {"overrides", {{"Tile", {{"noOfHumans", 0}, {"powerX", 0}}}}}});
  }
  return tiles;
}

/// The shipped assets behind a Main whose game manager takes `managerValues`, over a first world
/// holding `world`; started and one frame in.
class ShippedScene {
 public:
  ShippedScene(const std::string& name, const nlohmann::ordered_json& managerValues, const nlohmann::ordered_json& world)
      : root_(std::filesystem::temp_directory_path() / ("gridswarmer-" + name + "-" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    const fs::path assets = GRIDSWARMER_ASSETS_DIR;
    fs::remove_all(root_);
    fs::create_directories(root_ / "Levels");
    fs::create_directories(root_ / "Scenes");
    fs::create_directories(root_ / "data");
    fs::create_directory_symlink(fs::canonical(assets / "Templates"), root_ / "Templates");
    fs::create_directory_symlink(fs::canonical(assets / "fonts"), root_ / "fonts");
    fs::create_directory_symlink(fs::canonical(assets / "Sprites"), root_ / "Sprites");
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(assets / "Scenes" / "Main.json"));
    for (auto& obj : scene["objects"]) {
      if (!obj.contains("components")) continue;
      for (auto& c : obj["components"]) {
        if (c["type"] == "GameManager") c.update(managerValues);
      }
    }
    std::ofstream(root_ / "Scenes" / "Main.json") << scene.dump();
    std::ofstream(root_ / "Levels" / "World0.json") << world.dump();

    engine = std::make_unique<platform::Engine>(platform::EngineSettings{root_.string(), (root_ / "data").string(), 1});
    game::Install(*engine);
    engine->System<platform::GameAnalyticsService>().SetSdk(std::make_unique<platform::RecordingGameAnalytics>());
    engine->LoadSceneNow("Main");
    engine->Tick(kFrame);
  }
  ~ShippedScene() {
    engine.reset();
    std::filesystem::remove_all(root_);
  }

  game::GameManager& gm() const { return *game::GameManager::Instance; }
  game::Player& crowd() const { return *game::GameManager::Player(); }

  std::unique_ptr<platform::Engine> engine;

 private:
  std::filesystem::path root_;
};

/// Spare characters from the humans pool join the crowd as captured bystanders would, spread
/// over its tiles.
inline void JoinMembers(const ShippedScene& scene, int members) {
  game::Player& crowd = scene.crowd();
  platform::Rng& rng = scene.engine->random();
  for (int i = 0; i < members; ++i) {
    platform::SceneObject* obj = scene.gm().GetHuman();
    if (!obj) break;
    game::Tile& tile = *crowd.tiles[static_cast<std::size_t>(i) % crowd.tiles.size()];
    obj->transform().SetParent(&tile.transform(), false);
    obj->transform().SetLocalPosition({rng.Range(-0.5f, 0.5f), 0.2f, rng.Range(-0.5f, 0.5f)});
    obj->SetActive(true);
    auto* h = obj->GetComponent<game::Human>();
    h->Init();
    h->EnableAgent(true);
    h->ChangeToPlayer();
    crowd.OnCapture(*h);
  }
}

}  // namespace benchsupport
