// The level's life on the shipped scene: start-up, the world chosen for a record, the tiles ahead,
// start and end of a level, and the save file they leave.

#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "game/game_layers.h"
#include "game/opponents/ship.h"
#include "game/services/fb_analytics.h"
#include "game/ui/ui_manager.h"
#include "platform/core/layers.h"
#include "platform/files/files.h"
#include "platform/input/manual_pointer.h"
#include "platform/nav/nav_mesh.h"
#include "platform/services/game_analytics.h"
#include "support/crowd_scene.h"

namespace fs = std::filesystem;
using namespace platform;
using game::GameManager;
using game::Tile;
using game::UIManager;

namespace {

// LevelScene passes the paths built on this through fs::canonical before it links to them, because
// a relative symlink target would be looked up from the link's own folder.
const fs::path kAssets = fs::path(GRIDSWARMER_FIXTURES_DIR) / ".." / ".." / "assets";

// The shipped assets behind a scene whose game manager takes the given values, with five level
// worlds (the shipped three, then the first two again), and a data folder of its own.
struct LevelScene {
  // The process id keeps test processes running side by side apart. Two scenes in the same test
  // get the same folder, so the first must be destroyed before the second is built; loop bodies
  // and inner braces see to that.
  fs::path root = fs::temp_directory_path() / ("gridswarmer-level-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path data = root / "data";
  // Null until Start. Tearing the engine down can still write the save file, so the data folder
  // has to outlive it.
  std::unique_ptr<Engine> engine;
  // Points into the recorder that Start hands to the engine's analytics service. The engine owns
  // it, so the pointer is dead once engine is reset.
  RecordingGameAnalytics* analytics = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

  explicit LevelScene(const nlohmann::json& managerValues = nlohmann::json::object(),
                      const nlohmann::json& crowdValues = nlohmann::json::object()) {
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    fs::create_directories(root / "Levels");
    fs::create_directories(data);
    // These folders are linked whole because no test writes to them, and remove_all deletes the
    // links, not their targets. Levels is a real folder, so that one world can be taken away or
    // replaced.
    fs::create_directory_symlink(fs::canonical(kAssets / "Templates"), root / "Templates");
    fs::create_directory_symlink(fs::canonical(kAssets / "fonts"), root / "fonts");
    fs::create_directory_symlink(fs::canonical(kAssets / "Sprites"), root / "Sprites");
    for (int i = 0; i < 5; ++i) {
      // Five numbers over three files: i % 3 maps World3 to the shipped World0 and World4 to
      // World1. With five worlds a test can tell a wrap at the counted number from a wrap at the
      // shipped three.
      fs::create_symlink(fs::canonical(kAssets / "Levels" / ("World" + std::to_string(i % 3) + ".json")),
                         root / "Levels" / ("World" + std::to_string(i) + ".json"));
    }
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(kAssets / "Scenes" / "Main.json"));
    for (auto& obj : scene["objects"]) {
      if (!obj.contains("components")) continue;
      for (auto& c : obj["components"]) {
        // update overwrites or adds the given keys and keeps the rest. A null value stays as a
        // null field, which is how a test unsets a reference; an empty object changes nothing.
        if (c["type"] == "GameManager") c.update(managerValues);
        if (c["type"] == "Player") c.update(crowdValues);
      }
    }
    std::ofstream(root / "Scenes" / "Main.json") << scene.dump();
  }
  ~LevelScene() {
    engine.reset();
    fs::remove_all(root);
  }

  /// Replaces world `n` with a file of the test's own.
  void WriteWorld(int n, const nlohmann::json& world) const {
    const fs::path path = root / "Levels" / ("World" + std::to_string(n) + ".json");
    // World n starts as a link to a shipped file, and opening it for writing would follow the link
    // and overwrite the asset. Removing the link first makes the new file the test's own.
    fs::remove(path);
    std::ofstream(path) << world.dump();
  }
  void WriteSave(const std::string& text) const { std::ofstream(data / "gridswarmer.dat") << text; }
  std::string ReadSave() const { return files::ReadAllText(data / "gridswarmer.dat").value_or("<none>"); }

  // The recorder and the log listener go in before the scene loads, so that start-up's own
  // analytics call and warnings are caught. The reference belongs to the manager of this load;
  // after a reload, go through GameManager::Instance again.
  GameManager& Start(std::uint64_t seed = 1) {
    engine = std::make_unique<Engine>(EngineSettings{root.string(), data.string(), seed});
    game::Install(*engine);
    auto recorder = std::make_unique<RecordingGameAnalytics>();
    analytics = recorder.get();
    engine->System<GameAnalyticsService>().SetSdk(std::move(recorder));
    engine->log().sinks().AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    engine->LoadSceneNow("Main");
    return *GameManager::Instance;
  }

  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->events) names.push_back(e.name);
    return names;
  }
};

std::string LevelLabel() { return GameManager::UI()->levelTxt->text(); }

// With five worlds, level 7 plays world 7 % 5 = 2, while the label counts from one (8) and the
// event carries the level as stored (Level_7). A level of -4 is played as 0. In the testing case
// testLevel 4 replaces the world alone.
TEST(GameManagerStartUp, TheRecordChoosesTheWorldAndTheLabelsWhileTestingOnlyChangesTheWorld) {
  struct Case {
    const char* name;
    const char* save;  // nullptr: no save file
    nlohmann::json values;
    const char* world;
    const char* label;
    const char* event;
  };
  const Case cases[] = {
      {"first launch", nullptr, nlohmann::json::object(), "Levels/World0", "LEVEL 1", "Level_0"},
      {"past the last world", R"({"level":7})", nlohmann::json::object(), "Levels/World2", "LEVEL 8", "Level_7"},
      {"a level below zero", R"({"level":-4})", nlohmann::json::object(), "Levels/World0", "LEVEL 1", "Level_0"},
      {"testing", R"({"level":7})", {{"testing", true}, {"testLevel", 4}}, "Levels/World4", "LEVEL 8", "Level_7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene scene(c.values);
    if (c.save) scene.WriteSave(c.save);
    GameManager& gm = scene.Start();
    EXPECT_EQ(gm.worldPath(), c.world);
    EXPECT_EQ(LevelLabel(), c.label);
    EXPECT_EQ(GameManager::status(), GameManager::Status::NOT_STARTED);
    EXPECT_EQ(GameManager::mode(), GameManager::Mode::CAPTURE);
    EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::MENU_PANEL);
    EXPECT_EQ(scene.analytics->initializeCalls, 1);
    GameManager::StartGame();
    EXPECT_EQ(scene.EventNames(), std::vector<std::string>{c.event});
  }
}

// The count feeds the choice of world: with World3 gone, World4 is still on disk but is not
// counted, and level 4 gives 4 % 3 = 1. With World1 gone one world is left, and level 3 gives 3 %
// 1 = 0.
TEST(GameManagerStartUp, TheWorldsAreCountedOnDiskUpToTheFirstMissingNumber) {
  struct Case {
    const char* name;
    int removed;  // world file taken away; -1: none
    int level;
    const char* world;
  };
  const Case cases[] = {
      {"all five", -1, 7, "Levels/World2"},
      {"a gap after three", 3, 4, "Levels/World1"},
      {"only the first", 1, 3, "Levels/World0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene scene;
    if (c.removed >= 0) fs::remove(scene.root / "Levels" / ("World" + std::to_string(c.removed) + ".json"));
    scene.WriteSave(R"({"level":)" + std::to_string(c.level) + "}");
    GameManager& gm = scene.Start();
    EXPECT_EQ(gm.noOfLevels, c.removed >= 0 ? c.removed : 5);
    EXPECT_EQ(gm.worldPath(), c.world);
    EXPECT_TRUE(scene.warnings.empty());
  }
}

TEST(GameManagerStartUp, EachRunOfTheShippedSceneHasItsOwnSocialWrapper) {
  for (int run = 0; run < 2; ++run) {
    LevelScene scene;
    scene.Start();
    game::FBAnalytics* wrapper = game::FBAnalytics::Instance();
    ASSERT_NE(wrapper, nullptr);
    // Both runs share one process, so a pointer left over from the first engine would show up in
    // the second: the instance must be the one wrapper that this engine finds in its own scene.
    EXPECT_EQ(scene.engine->FindObjectsOfType<game::FBAnalytics>(true), std::vector<game::FBAnalytics*>{wrapper});
    EXPECT_TRUE(scene.warnings.empty());
  }
}

// The save holds level 2 and 40 coins, so the labels would show them if the record were kept.
// Clearing also deletes the file, and start-up writes no new one.
TEST(GameManagerStartUp, ClearAllStartsFromAFreshRecord) {
  LevelScene scene(nlohmann::json{{"clearAll", true}});
  scene.WriteSave(R"({"level":2,"coins":40})");
  scene.Start();
  EXPECT_EQ(LevelLabel(), "LEVEL 1");
  EXPECT_EQ(GameManager::UI()->coinsTxt->text(), "0000");
  EXPECT_FALSE(fs::exists(scene.data / "gridswarmer.dat"));
}

TEST(GameManagerStartUp, TilesAreOrderedByDepthAndOnlyTheThreeNearestUncapturedAreActive) {
  LevelScene scene;
  GameManager& gm = scene.Start();
  ASSERT_EQ(GameManager::TotalTiles(), static_cast<int>(gm.tiles.size()));
  // The crowd's root tile is the nearest, captured, and does not count towards the three.
  ASSERT_TRUE(gm.tiles.front()->Captured());
  float lastZ = -1e9f;
  int active = 0;
  for (const auto& tile : gm.tiles) {
    EXPECT_GE(tile->transform().position().z, lastZ);
    lastZ = tile->transform().position().z;
    active += tile->activated() ? 1 : 0;
  }
  EXPECT_EQ(active, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(gm.tiles[static_cast<std::size_t>(i)]->activated()) << i;

  // Two more: the next two along, and a captured tile on the way is only shown.
  gm.tiles[4]->Captured(true);
  // Hidden by hand so that the check below proves ActivateNextTile shows it again. It does not use
  // up one of the two: they go to tiles 5 and 6, and 7 stays inactive.
  gm.tiles[4]->gameObject().SetActive(false);
  gm.ActivateNextTile(2);
  EXPECT_TRUE(gm.tiles[4]->gameObject().activeSelf());
  EXPECT_FALSE(gm.tiles[4]->activated());
  EXPECT_TRUE(gm.tiles[5]->activated());
  EXPECT_TRUE(gm.tiles[6]->activated());
  EXPECT_FALSE(gm.tiles[7]->activated());
}

TEST(GameManagerStartUp, TilesAtTheSameDepthKeepTheOrderTheSceneGaveThem) {
  // Enough tiles in one row that an unstable sort would shuffle them.
  nlohmann::json row = nlohmann::json::array();
  // z is 3 throughout and the column repeats after six, so T0, T6, T12 and T18 even share one
  // spot. The name is what tells them apart.
  for (int i = 0; i < 24; ++i) {
    row.push_back({{"template", "Templates/Tile"}, {"name", "T" + std::to_string(i)}, {"position", {(i % 6) * 1.4 - 3.5, 0, 3}}});
  }
  LevelScene scene;
  scene.WriteWorld(0, {{"name", "Row"}, {"children", testsupport::CrowdScene::WithAnEnd(row)}});
  GameManager& gm = scene.Start();
  ASSERT_EQ(gm.tiles.size(), 25u);
  EXPECT_EQ(gm.tiles[0]->gameObject().name(), "RootTile");
  for (int i = 0; i < 24; ++i) EXPECT_EQ(gm.tiles[static_cast<std::size_t>(i) + 1]->gameObject().name(), "T" + std::to_string(i));
}

nlohmann::json ShippedWorld0() { return nlohmann::json::parse(std::ifstream(kAssets / "Levels" / "World0.json")); }

// The first child of the world's root with that tag.
nlohmann::json& Tagged(nlohmann::json& world, const std::string& tag) {
  // Looks at direct children and no deeper. The reference points into the array, so adding or
  // erasing children can leave it dangling. If the tag is missing, the test is marked failed and
  // the world itself is returned, which gives the caller something valid to write to.
  for (auto& child : world["children"]) {
    if (child.value("tag", "") == tag) return child;
  }
  ADD_FAILURE() << "no " << tag;
  return world;
}

// Takes out the first match and returns at once, because erase invalidates the iterator. With no
// match it changes nothing; the world then loads and the case fails on that.
void EraseTagged(nlohmann::json& world, const std::string& tag) {
  auto& children = world["children"];
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->value("tag", "") == tag) {
      children.erase(it);
      return;
    }
  }
}

// Each of these once loaded and then ran for ever, crashed or asked for gigabytes; each is now
// turned away at load with exit code 2's kind of error: the file, the object, the field.
TEST(GameManagerStartUp, WorldsAndScenesThatCouldNeverEndAreTurnedAwayAtLoad) {
  // The expected fragments show where the error points. The crowd with speed 40 is set in the
  // scene file, yet the error names the flag in the world file, while speed 0 is reported against
  // the Player in Main.json.
  struct Case {
    const char* name;
    std::function<void(nlohmann::json& world)> breakWorld;  // null: the shipped world
    nlohmann::json manager = nlohmann::json::object();
    nlohmann::json crowd = nlohmann::json::object();
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {"no flag", [](nlohmann::json& w) { EraseTagged(w, "Flag"); }, {}, {}, {"World0.json", "\"Flag\""}},
      {"a flag with no collider",
       [](nlohmann::json& w) { Tagged(w, "Flag")["components"] = nlohmann::json::array(); },
       {},
       {},
       {"World0.json", "/World0/Flag", "no collider"}},
      {"no ship", [](nlohmann::json& w) { EraseTagged(w, "Ship"); }, {}, {}, {"World0.json", "\"Ship\""}},
      {"a ship without its component",
       [](nlohmann::json& w) { Tagged(w, "Ship").erase("components"); },
       {},
       {},
       {"World0.json", "/World0/PirateShip", "no Ship component"}},
      {"a tile with no collider",
       [](nlohmann::json& w) {
         w["children"].push_back({{"name", "Bare"}, {"components", {{{"type", "Tile"}}}}});
       },
       {},
       {},
       {"World0.json", "/World0/Bare", "collider"}},
      {"a character without an agent",
       [](nlohmann::json& w) {
         w["children"].push_back({{"name", "Loner"}, {"components", {{{"type", "Human"}}}}});
       },
       {},
       {},
       {"World0.json", "/World0/Loner", "NavMeshAgent"}},
      {"a character without an agent before a tile with no collider: the tile is told",
       [](nlohmann::json& w) {
         w["children"].push_back({{"name", "Loner"}, {"components", {{{"type", "Human"}}}}});
         // Loner comes first among the children, yet Bare is the one expected in the message: the
         // order in the file does not decide which of the two faults is reported.
         w["children"].push_back({{"name", "Bare"}, {"components", {{{"type", "Tile"}}}}});
       },
       {},
       {},
       {"World0.json", "/World0/Bare", "collider"}},
      {"a number beyond a double",
       [](nlohmann::json& w) { Tagged(w, "Flag")["position"] = "HUGE"; },
       {},
       {},
       {"World0.json", "line 1", "number overflow"}},
      {"a crowd that never moves", nullptr, {}, {{"speed", 0}}, {"Main.json", "Player", "'speed'"}},
      {"a crowd past the flag in one frame", nullptr, {}, {{"speed", 40}}, {"World0.json", "/World0/Flag", "one frame"}},
      {"no crowd", nullptr, {{"player", nullptr}}, {}, {"Main.json", "GameManager", "'player'", "must be set"}},
      {"no camera rig", nullptr, {{"racerCamera", nullptr}}, {}, {"'racerCamera'", "must be set"}},
      {"no character template", nullptr, {{"humanPrefab", nullptr}}, {}, {"'humanPrefab'", "must be set"}},
      {"a pool of ten million", nullptr, {{"humansCapacity", 10000000}}, {}, {"'humansCapacity'", "from 0 to 2000"}},
      {"a negative merge time", nullptr, {{"mergeTimeWithEnemyTile", -1}}, {}, {"'mergeTimeWithEnemyTile'", "got -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The {} entries in the table become null JSON values, and update in LevelScene throws for
    // anything but an object.
    const auto orEmpty = [](const nlohmann::json& j) { return j.is_null() ? nlohmann::json::object() : j; };
    LevelScene scene(orEmpty(c.manager), orEmpty(c.crowd));
    if (c.breakWorld) {
      nlohmann::json world = ShippedWorld0();
      c.breakWorld(world);
      std::string text = world.dump();
      // JSON cannot hold 1e400, so it is written into the text.
      if (const auto at = text.find("\"HUGE\""); at != std::string::npos) text.replace(at, 6, "[0, 0, 1e400]");
      // Called for its removal of the link to the shipped file; the null it writes is replaced by
      // the raw text on the next line. WriteWorld takes a JSON value, and 1e400 cannot be passed
      // as one.
      scene.WriteWorld(0, nlohmann::json());
      std::ofstream(scene.root / "Levels" / "World0.json") << text;
    }
    try {
      scene.Start();
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      for (const std::string& fragment : c.mentions)
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
  }
}

TEST(GameManagerFlow, ASecondStartDoesNothing) {
  LevelScene scene;
  scene.Start();
  GameManager::StartGame();
  GameManager::StartGame();
  EXPECT_EQ(GameManager::status(), GameManager::Status::STARTED);
  EXPECT_EQ(scene.analytics->events.size(), 1u);
}

TEST(GameManagerFlow, ALostLevelSavesNothingAndAWonOneSavesTheRaisedLevel) {
  using Kind = ProgressionKind;
  const std::string before = R"({"level":4,"coins":12.0})";
  {
    LevelScene scene;
    scene.WriteSave(before);
    scene.Start();
    GameManager::StartGame();
    GameManager::GameOver(false);
    // The first end stands: a win reported after it changes nothing.
    GameManager::GameOver(true);
    EXPECT_EQ(scene.ReadSave(), before);
    EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::LEVEL_FAILED_PANEL);
    // The status stays STARTED after an end, so it cannot tell a finished level from a running
    // one; GameOver has to know the first end by other means.
    EXPECT_EQ(GameManager::status(), GameManager::Status::STARTED);
    EXPECT_EQ(scene.analytics->events,
              (std::vector<RecordingGameAnalytics::Event>{{Kind::Start, "Level_4", 0}, {Kind::Fail, "Level_4", 0}}));
  }
  LevelScene scene;
  scene.WriteSave(before);
  scene.Start();
  GameManager::StartGame();
  GameManager::GameOver(true);
  // A second win (a second tower contact, a second shower) cannot raise the level again.
  GameManager::GameOver(true);
  EXPECT_EQ(GameManager::PlayerData().level, 5);
  EXPECT_EQ(nlohmann::json::parse(scene.ReadSave())["level"], 5);
  EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::LEVEL_COMPLETE_PANEL);
  EXPECT_EQ(GameManager::status(), GameManager::Status::STARTED);
  // The complete event names the level that was played, 4, although the record already says 5. It
  // is sent once despite the second GameOver.
  EXPECT_EQ(scene.analytics->events,
            (std::vector<RecordingGameAnalytics::Event>{{Kind::Start, "Level_4", 0}, {Kind::Complete, "Level_4", 100}}));
  // The raised level is odd: the leader dances the other dance.
  EXPECT_EQ(GameManager::Player()->playerCharacter->animator->currentState(), "HipHop");
}

TEST(GameManagerFlow, AWinThatCannotBeSavedSaysSoOnTheCompleteScreen) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    LevelScene scene;
    scene.Start();
    GameManager::StartGame();
    // A folder where the file should be: the save fails, whoever runs the test.
    if (!writable) fs::create_directories(scene.data / "gridswarmer.dat");
    // The folder is put in the way after Start, so the write at the win is the one that fails.
    GameManager::GameOver(true);
    auto& panel = GameManager::UI()->VisibleScreen()->gameObject().GetComponent<game::LevelCompletePanel>()->saveNoteTxt;
    ASSERT_NE(panel.Get(), nullptr);
    EXPECT_EQ(panel->gameObject().activeInHierarchy(), !writable);
    if (!writable) {
      EXPECT_EQ(panel->text(), "Progress could not be saved");
    }
  }
}

TEST(GameManagerFlow, CoinsLandedAfterAWinReachTheFileWithTheLastJewelOrWhenThePlayerLeaves) {
  LevelScene scene;
  scene.WriteSave(R"({"level":4,"coins":12.0})");
  scene.Start();
  GameManager::StartGame();
  for (int i = 0; i < 3; ++i) GameManager::JewelThrown();
  GameManager::GameOver(true);
  auto savedCoins = [&] { return nlohmann::json::parse(scene.ReadSave())["coins"].get<float>(); };
  EXPECT_EQ(savedCoins(), 12);
  // Two land while a third is still in the air: nothing is written yet...
  for (int i = 0; i < 2; ++i) {
    // CoinLanded counts the landing and does not pay the coin, so the test adds it, and does so
    // first: the report of the last jewel writes the record as it stands.
    GameManager::PlayerData().coins += 1;
    GameManager::CoinLanded();
  }
  EXPECT_EQ(savedCoins(), 12);
  // ...and the player leaves for the next level before it lands: the counter said 14.
  scene.engine->LoadSceneNow("Main");
  EXPECT_EQ(savedCoins(), 14);
  EXPECT_EQ(nlohmann::json::parse(scene.ReadSave())["level"], 5);
  // The next level's own coins are saved only when it is won in its turn.
  GameManager::PlayerData().coins += 1;
  // This level has not been won, so 15 is in memory alone. The reload drops it and goes on from
  // the 14 in the file.
  GameManager::CoinLanded();
  scene.engine->LoadSceneNow("Main");
  EXPECT_EQ(savedCoins(), 14);
  // Quitting in the middle of a won level's shower keeps what has landed as well.
  GameManager::StartGame();
  GameManager::JewelThrown();
  GameManager::JewelThrown();
  GameManager::GameOver(true);
  GameManager::PlayerData().coins += 1;
  GameManager::CoinLanded();
  // Tearing down the engine stands for quitting. GameOver saved 14, one of the two jewels has
  // landed since, and the teardown writes 15.
  scene.engine.reset();
  EXPECT_EQ(savedCoins(), 15);
}

// 2147483646 is one below the largest 32-bit int, and the label shows the level plus one, so it
// still fits. One level more and that sum would overflow, hence the cap at kMaxLevel.
TEST(GameManagerFlow, AWinAtTheHighestLevelKeepsItThere) {
  LevelScene scene;
  scene.WriteSave(R"({"level":2147483646})");
  scene.Start();
  EXPECT_EQ(LevelLabel(), "LEVEL 2147483647");
  GameManager::StartGame();
  GameManager::GameOver(true);
  EXPECT_EQ(GameManager::PlayerData().level, game::PlayerData::kMaxLevel);
  EXPECT_EQ(nlohmann::json::parse(scene.ReadSave())["level"], 2147483646);
}

// The next world is read while the end screen is up; the reload then only copies it. A broken
// next world does not spoil the win: the reload that would play it stops with its error.
TEST(GameManagerFlow, AnEndedLevelCopiesTheNextWorldBeforeTheReloadAndABrokenOneStillStopsThatReload) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    LevelScene scene;
    scene.Start();
    GameManager::StartGame();
    GameManager::GameOver(won);
    // Reading and copying are spread over the frames after the end, so with fewer Ticks no copy
    // would be waiting yet.
    scene.engine->Tick(1.0 / 60.0);  // the end's own frame
    scene.engine->Tick(1.0 / 60.0);  // the world read
    scene.engine->Tick(1.0 / 60.0);  // and copied
    // The copy waits outside the scene for the start-up after the reload.
    const Template next = scene.engine->resources().LoadTemplate(won ? "Levels/World1" : "Levels/World0");
    EXPECT_EQ(scene.engine->WaitingCopies(next), 1u);
    // Spoiled after the end: the reload plays the world as it was read.
    scene.WriteWorld(won ? 1 : 0, nlohmann::json());
    std::ofstream(scene.root / "Levels" / (won ? "World1.json" : "World0.json")) << "{ broken";
    // LoadScene takes effect in the next Tick, unlike LoadSceneNow. The reload takes the waiting
    // copy instead of the broken file, which brings the count down to 0, and switches that copy
    // on.
    scene.engine->LoadScene("Main");
    scene.engine->Tick(1.0 / 60.0);
    EXPECT_EQ(GameManager::Instance->worldPath(), won ? "Levels/World1" : "Levels/World0");
    EXPECT_EQ(scene.engine->WaitingCopies(next), 0u);
    EXPECT_TRUE(GameManager::Instance->world()->activeInHierarchy());
  }
  LevelScene scene;
  scene.Start();
  // This time the file is broken before the win, and no Tick runs between GameOver and the reload.
  // The win is saved and shown first; the error comes out of the reload's own Tick.
  scene.WriteWorld(1, nlohmann::json());
  std::ofstream(scene.root / "Levels" / "World1.json") << "{ broken";
  GameManager::StartGame();
  GameManager::GameOver(true);
  EXPECT_EQ(nlohmann::json::parse(scene.ReadSave())["level"], 1);
  EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::LEVEL_COMPLETE_PANEL);
  scene.engine->LoadScene("Main");
  try {
    scene.engine->Tick(1.0 / 60.0);
    ADD_FAILURE() << "the broken world loaded";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("World1.json"), std::string::npos) << e.what();
  }
}

TEST(GameManagerFlow, TheMenuTapStartsTheLevelOnce) {
  LevelScene scene;
  scene.Start();
  ManualPointerSource finger;
  scene.engine->SetPointerSource(&finger);
  finger.Down({500, 500});
  // A frame after each change lets the game see press, release and press separately. The second
  // press meets a running level and must not send a second Level_0.
  scene.engine->Tick(1.0 / 60);
  finger.Up({500, 500});
  scene.engine->Tick(1.0 / 60);
  finger.Down({500, 500});
  scene.engine->Tick(1.0 / 60);
  EXPECT_EQ(GameManager::status(), GameManager::Status::STARTED);
  EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::GAME_PLAY_PANEL);
  EXPECT_EQ(scene.EventNames(), std::vector<std::string>{"Level_0"});
}

TEST(GameManagerHumans, ThePoolHandsOutInactiveCopiesOldestFirstThenNothingAndSaysSoOnce) {
  LevelScene scene(nlohmann::json{{"humansCapacity", 2}});
  GameManager& gm = scene.Start();
  // World0's enemy tiles ask for more than two at start, so the pool ran dry then.
  EXPECT_TRUE(gm.humansQueue.empty());
  // The queue is empty here, so the refill leaves exactly three new copies in it. The single
  // warning below still speaks of 2, because it was logged when the start drained the first pool.
  gm.humansCapacity = 3;
  gm.initHumansPool();
  std::vector<Ref<SceneObject>> queued(gm.humansQueue.begin(), gm.humansQueue.end());
  std::vector<SceneObject*> handed;
  while (SceneObject* h = gm.GetHuman()) handed.push_back(h);
  ASSERT_EQ(handed.size(), 3u);
  for (std::size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(handed[i], queued[i].Get());
  EXPECT_EQ(gm.GetHuman(), nullptr);
  // The level author hears about it once.
  EXPECT_EQ(scene.warnings, std::vector<std::string>{"humans pool is empty: humansCapacity 2 is too small for this level"});
  for (SceneObject* h : handed) EXPECT_FALSE(h->activeSelf());
}

TEST(GameManagerHumans, PlacingOnTheMeshMovesOnlyWhatIsWithinFiveUnits) {
  LevelScene scene;
  GameManager& gm = scene.Start();
  game::Human& leader = *GameManager::Player()->playerCharacter;
  // The mesh built at start covers the crowd's root tile, under the leader.
  const std::optional<Vec3> under = NavMesh::SamplePosition(leader.transform().position(), 1);
  ASSERT_TRUE(under);
  const Vec3 onMesh = *under;

  // Four units up is within the reach of five, so the leader is put back at the mesh height
  // without an error. Six units up is out of reach: the call returns false, logs, and leaves the
  // position exactly as it was.
  leader.transform().SetPosition(onMesh + Vec3(0, 4, 0));
  EXPECT_TRUE(gm.PlaceOnNavMesh(leader));
  EXPECT_NEAR(leader.transform().position().y, onMesh.y, 1e-3f);
  EXPECT_TRUE(scene.errors.empty());

  const Vec3 high = onMesh + Vec3(0, 6, 0);
  leader.transform().SetPosition(high);
  EXPECT_FALSE(gm.PlaceOnNavMesh(leader));
  EXPECT_EQ(leader.transform().position(), high);
  EXPECT_EQ(scene.errors, std::vector<std::string>{"Not placed on navmesh"});
}

TEST(GameManagerLayers, SetLayerRecursivelyReachesEveryDescendantAndIgnoresNothing) {
  Engine engine;
  SceneObject& root = engine.CreateObject("root");
  SceneObject& child = engine.CreateObject("child", &root.transform());
  SceneObject& grandchild = engine.CreateObject("grandchild", &child.transform());
  // A plain engine without the game installed is enough, as the call works on the object tree
  // alone. The null root at the end must be accepted and do nothing.
  GameManager::SetLayerRecursively(&root, game::GameLayers::Tile);
  for (SceneObject* obj : {&root, &child, &grandchild}) EXPECT_EQ(obj->layer(), game::GameLayers::Tile) << obj->name();
  GameManager::SetLayerRecursively(nullptr, game::GameLayers::Tile);
}

}  // namespace
