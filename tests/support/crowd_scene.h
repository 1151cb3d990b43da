#pragma once
// The shipped scene "Main" over a level world of the test's own: the crowd, its camera and HUD as
// shipped, a board laid out by the test. Collects the log and the trace.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace testsupport {

class CrowdScene {
 public:
  /// A board tile entry for `Board`: ordinary unless `extra` says otherwise.
  static nlohmann::json BoardTile(const std::string& name, float x, float z, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json tile = {{"noOfHumans", 2}, {"powerX", 1}};
    tile.update(extra);
    return {{"template", "Templates/Tile"}, {"name", name}, {"position", {x, 0, z}}, {"overrides", {{"Tile", tile}}}};
  }

  /// `children`, with a flag and a ship far beyond the board when they have none: a world
  /// without them is turned away at load, since it could never end.
  static nlohmann::json WithAnEnd(const nlohmann::json& children) {
    bool flag = false, ship = false;
    for (const auto& child : children) {
      flag = flag || child.value("tag", "") == "Flag";
      ship = ship || child.value("tag", "") == "Ship";
    }
    nlohmann::json all = children;
    if (!flag) {
      all.push_back({{"name", "FarFlag"},
                     {"tag", "Flag"},
                     {"position", {0, 0, 1000}},
                     {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {14, 2, 0.6}}}}}});
    }
    if (!ship) {
      all.push_back({{"name", "FarShip"}, {"tag", "Ship"}, {"position", {0, 0, 1100}}, {"components", {{{"type", "Ship"}}}}});
    }
    return all;
  }

  /// Starts the scene over a world holding `children`, with `worldComponents` on its root.
  explicit CrowdScene(const nlohmann::json& children, std::uint64_t seed = 1,
                      const nlohmann::json& worldComponents = nlohmann::json::array()) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(GRIDSWARMER_FIXTURES_DIR) / ".." / ".." / "assets";
    root_ = fs::temp_directory_path() / ("gridswarmer-crowd-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Levels");
    fs::create_directories(root_ / "data");
    fs::create_directory_symlink(fs::canonical(assets / "Templates"), root_ / "Templates");
    fs::create_directory_symlink(fs::canonical(assets / "fonts"), root_ / "fonts");
    fs::create_directory_symlink(fs::canonical(assets / "Sprites"), root_ / "Sprites");
    fs::create_directory_symlink(fs::canonical(assets / "Scenes"), root_ / "Scenes");
    const nlohmann::json finished = WithAnEnd(children);
    for (const char* name : {"World0", "World1", "World2"}) {
      const nlohmann::json world{{"name", name}, {"components", worldComponents}, {"children", finished}};
      std::ofstream(root_ / "Levels" / (std::string(name) + ".json")) << world.dump();
    }

    engine = std::make_unique<platform::Engine>(platform::EngineSettings{root_.string(), (root_ / "data").string(), seed});
    game::Install(*engine);
    engine->log().sinks().AddListener([this](platform::LogLevel, std::string_view text) { log.emplace_back(text); });
    engine->trace().SetSink([this](const nlohmann::ordered_json& line) { trace.push_back(line); });
    engine->LoadSceneNow("Main");
  }
  ~CrowdScene() {
    engine.reset();
    std::filesystem::remove_all(root_);
  }

  game::GameManager& gm() const { return *game::GameManager::Instance; }
  game::Player& crowd() const { return *game::GameManager::Player(); }
  /// The board tile of that name.
  game::Tile& tile(const std::string& name) const {
    for (const auto& t : gm().tiles) {
      if (t && t->gameObject().name() == name) return *t;
    }
    ADD_FAILURE() << "no tile " << name;
    return *gm().tiles.front();
  }
  void Frames(int n) const {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  /// The trace events of one kind, in order.
  std::vector<nlohmann::ordered_json> Events(const std::string& kind) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& line : trace) {
      if (line["event"] == kind) out.push_back(line);
    }
    return out;
  }
  int LogCount(const std::string& text) const { return static_cast<int>(std::count(log.begin(), log.end(), text)); }

  std::unique_ptr<platform::Engine> engine;
  std::vector<std::string> log;
  std::vector<nlohmann::ordered_json> trace;

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport
