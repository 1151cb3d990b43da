// Whole levels on the shipped worlds, played by the built-in player: every world reaches its end
// in time, a won level leaves the raised level in the save file, and the end screen's button
// leads into the next level.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kLevelTimeLimit = 120;

// The shipped worlds, as the game counts them: World0 up to the first missing number.
int ShippedWorlds() {
  int count = 0;
  while (fs::is_regular_file(fs::path(GRIDSWARMER_ASSETS_DIR) / "Levels" / ("World" + std::to_string(count) + ".json"))) ++count;
  return count;
}

const int kWorlds = ShippedWorlds();

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A record with every persisted-only field away from its fresh value, so a level that dropped
// or reordered one on its way through load and save shows in the file.
using Record = std::vector<std::pair<std::string, std::string>>;

Record StoredRecord(int level) {
  return {{"level", std::to_string(level)},
          {"coins", "40"},
          {"tutorial", "false"},
          {"powerLevel", "2"},
          {"healthLevel", "1"},
          {"offlineLevel", "3"},
          {"giftUnlockedPercent", "0.25"},
          {"gdprConfirmed", "true"},
          {"analyticsOn", "false"},
          {"advertisingOn", "false"},
          {"consentApplied", "true"},
          {"removeAds", "true"},
          {"playerConsent", "false"},
          {"watchInter", "5"},
          {"watchReward", "6"},
          {"clickInter", "7"},
          {"clickReward", "8"},
          {"charactertId", "9"},
          {"colorIndex", "2"},
          {"weaponId", "4"},
          {"unlockedWeapons", "[1,4]"},
          {"unlockedCharacters", "[0,9]"}};
}

std::string OneLine(const Record& record) {
  std::string line = "{";
  for (const auto& [key, value] : record) {
    if (line.size() > 1) line += ',';
    line += '"' + key + "\":" + value;
  }
  return line + '}';
}

void Set(Record& record, const std::string& key, const std::string& value) {
  for (auto& field : record) {
    if (field.first == key) field.second = value;
  }
}

struct LevelCase {
  int world;
  std::uint64_t seed;
};

std::string CaseName(const LevelCase& c) { return "World" + std::to_string(c.world) + "Seed" + std::to_string(c.seed); }
std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) { return CaseName(info.param); }
void PrintTo(const LevelCase& c, std::ostream* os) { *os << CaseName(c); }

class ScenarioLevel : public ::testing::TestWithParam<LevelCase> {
 protected:
  ScenarioLevel() { fs::create_directories(data_); }
  ~ScenarioLevel() override { fs::remove_all(data_); }

  fs::path saveFile() const { return data_ / "gridswarmer.dat"; }

  // Plays the scene "Main" with the bot until a level ends or the time limit runs out; keeps
  // playing `after` frames past the end, short of the bot's look at the end screen.
  void Play(int after) {
    platform::Engine engine(platform::EngineSettings{GRIDSWARMER_ASSETS_DIR, data_.string(), GetParam().seed});
    game::Install(engine);
    engine.trace().SetSink([this](const nlohmann::ordered_json& line) {
      trace_.push_back(line);
      if (line["event"] == "level_end") ended_ = true;
    });
    app::Bot bot(engine);
    engine.SetPointerSource(&bot);
    engine.LoadSceneNow("Main");
    worldPath_ = game::GameManager::Instance->worldPath();
    while (!ended_ && engine.time().time < kLevelTimeLimit) engine.Tick(kFrame);
    for (int i = 0; ended_ && i < after; ++i) engine.Tick(kFrame);
    liveCoins_ = game::GameManager::PlayerData().coins;
  }

  std::vector<nlohmann::ordered_json> Events(const std::string& kind) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& line : trace_) {
      if (line["event"] == kind) out.push_back(line);
    }
    return out;
  }

  fs::path data_ = fs::temp_directory_path() / ("gridswarmer-level-" + std::to_string(::getpid()) + "-" + CaseName(GetParam()));
  std::vector<nlohmann::ordered_json> trace_;
  std::string worldPath_;
  bool ended_ = false;
  float liveCoins_ = 0;
};

TEST_P(ScenarioLevel, BotPlaysTheStoredLevelToItsEndAndAWinRaisesTheSavedLevel) {
  const int world = GetParam().world;
  // Past the number of worlds, so the world comes from the stored level modulo their count.
  const int stored = world + kWorlds;
  const std::string before = OneLine(StoredRecord(stored));
  std::ofstream(saveFile(), std::ios::binary) << before;

  Play(60);

  EXPECT_EQ(worldPath_, "Levels/World" + std::to_string(world));
  ASSERT_TRUE(ended_) << "no level end within " << kLevelTimeLimit << " s of game time";
  const auto ends = Events("level_end");
  ASSERT_EQ(ends.size(), 1u) << "the level ended more than once";
  EXPECT_EQ(ends[0]["level"], stored);

  std::vector<std::string> started;
  for (const auto& e : Events("analytics")) {
    if (e["kind"] == "start") started.push_back(e["name"]);
  }
  EXPECT_EQ(started, std::vector<std::string>{"Level_" + std::to_string(stored)});

  const std::string after = Slurp(saveFile());
  const auto saves = Events("save");
  if (!ends[0]["success"].get<bool>()) {
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(after, before) << "a lost level must leave the file alone";
    return;
  }
  // The win saves at once; the boss's jewels land after it and are saved again with the last.
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0]["level"], stored + 1);
  for (const auto& save : saves) EXPECT_TRUE(save["ok"].get<bool>());
  // Jewels land one coin at a time, so the balance stays whole, and the file holds what the
  // counter shows when the player leaves.
  const double savedCoins = saves.back()["coins"].get<double>();
  ASSERT_EQ(savedCoins, std::floor(savedCoins));
  EXPECT_GE(savedCoins, 40);
  EXPECT_EQ(liveCoins_, savedCoins);
  Record expected = StoredRecord(stored + 1);
  Set(expected, "coins", std::to_string(static_cast<int>(savedCoins)));
  EXPECT_EQ(after, OneLine(expected));
}

std::vector<LevelCase> EveryWorldOnThreeSeeds() {
  std::vector<LevelCase> cases;
  for (int world = 0; world < kWorlds; ++world) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) cases.push_back({world, seed});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ScenarioShippedWorlds, ScenarioLevel, ::testing::ValuesIn(EveryWorldOnThreeSeeds()),
                         [](const auto& info) { return CaseName(info); });

struct ScenarioTwoLevels : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-twolevels-" + std::to_string(::getpid()));
  ScenarioTwoLevels() { fs::create_directories(dir); }
  ~ScenarioTwoLevels() override { fs::remove_all(dir); }
};

TEST_F(ScenarioTwoLevels, TheEndScreensButtonStartsTheNextLevelAndTheRunStopsAfterTheSecondEnd) {
  const fs::path trace = dir / "trace.jsonl", dump = dir / "dump.json";
  const std::string cmd = std::string(GRIDSWARMER_APP_PATH) + " --headless --bot --levels 2 --seconds 300 --seed 1 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " --dump " + dump.string() + " > " +
                          (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "out.txt");

  std::vector<nlohmann::json> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  std::vector<std::size_t> ends, menus;
  std::vector<std::string> started;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const nlohmann::json& e = events[i];
    if (e["event"] == "level_end") ends.push_back(i);
    if (e["event"] == "screen" && e["screen"] == "MENU_PANEL") menus.push_back(i);
    if (e["event"] == "analytics" && e["kind"] == "start") started.push_back(e["name"]);
  }
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(menus.size(), 2u);
  ASSERT_EQ(started.size(), 2u);
  const bool firstWon = events[ends[0]]["success"];
  const int next = firstWon ? 1 : 0;

  // Between the two ends the scene started afresh on its menu, waiting for its first tap.
  EXPECT_LT(ends[0], menus[1]);
  EXPECT_LT(menus[1], ends[1]);
  EXPECT_GT(events[menus[1]]["frame"].get<long>(), events[ends[0]]["frame"].get<long>());
  EXPECT_EQ(started[0], "Level_0");
  EXPECT_EQ(started[1], "Level_" + std::to_string(next));
  EXPECT_EQ(events[ends[1]]["level"], next);

  std::ifstream dumpIn(dump);
  const auto d = nlohmann::json::parse(dumpIn);
  EXPECT_EQ(d["world"], "Levels/World" + std::to_string(next));
  EXPECT_EQ(d["screen"], events[ends[1]]["success"].get<bool>() ? "LEVEL_COMPLETE_PANEL" : "LEVEL_FAILED_PANEL");
  // The run stops once the bot has seen the second end screen and a won level's last jewels
  // have landed and been saved, so the demo's coin line is the whole level's; never at a reload.
  EXPECT_LE(d["frame"].get<long>() - events[ends[1]]["frame"].get<long>(), 92);
  std::vector<double> savedAfterLastEnd;
  for (std::size_t i = ends[1]; i < events.size(); ++i) {
    if (events[i]["event"] == "save") savedAfterLastEnd.push_back(events[i]["coins"].get<double>());
  }
  if (events[ends[1]]["success"].get<bool>()) {
    ASSERT_EQ(savedAfterLastEnd.size(), 2u) << "the boss's jewels were still flying when the run stopped";
    EXPECT_GT(savedAfterLastEnd[1], savedAfterLastEnd[0]);
    EXPECT_EQ(d["record"]["coins"].get<double>(), savedAfterLastEnd[1]);
  }
}

}  // namespace
