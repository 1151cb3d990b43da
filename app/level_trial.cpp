/*
 * Plays one level frame by frame in an engine made for that trial, and compares the crowd's label
 * with the characters standing on the board. The starting level goes in through a save file
 * written first; the start and end of play come back through a trace sink, which sets the flags
 * the tick loop stops on. A save that can't be written, or a load that throws, ends the trial
 * early with its reason in the result's mode. The folder scan that lists the worlds is independent
 * of all this.
 */
#include "app/level_trial.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/core/trace.h"
#include "platform/files/files.h"
#include "platform/physics/collider.h"

namespace app {

namespace fs = std::filesystem;
using game::GameManager;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr std::size_t kMismatchesKept = 5;

// Gives -1 when there is no label or its text doesn't start with a number, since from_chars leaves
// `count` alone on failure. No head count can be negative, so that always shows up as a mismatch.
// Text after the digits is ignored.
int Labelled(const game::Player& crowd) {
  if (!crowd.playerCountTxt) return -1;
  const std::string& text = crowd.playerCountTxt->text();
  int count = -1;
  std::from_chars(text.data(), text.data() + text.size(), count);
  return count;
}

// Every character in the crowd's colours but the leader: what a player would count. A member
// lost with a knocked-out tile keeps its flags but loses its collider and its colour as it rides
// away, so it is not counted.
int OnBoard(const platform::Engine& engine, const game::Player& crowd) {
  int count = 0;
  for (const game::Human* h : engine.FindObjectsOfType<game::Human>()) {
    const auto* collider = h->gameObject().GetComponent<platform::Collider>();
    if (h->IsPlayer() && h != crowd.playerCharacter.Get() && collider && collider->enabled()) ++count;
  }
  return count;
}

bool Fighting() {
  return GameManager::status() == GameManager::Status::STARTED &&
         (GameManager::mode() == GameManager::Mode::CAPTURE || GameManager::mode() == GameManager::Mode::ATTACK);
}

// The number N of a file named "World<N>.json" (no sign, no leading zero, at most six digits);
// -1 for any other name.
int WorldNumber(std::string_view file) {
  constexpr std::string_view kPrefix = "World", kSuffix = ".json";
  // The `<=` also turns away "World.json", so at least one digit position is left and `front()`
  // below has something to read.
  if (file.size() <= kPrefix.size() + kSuffix.size() || !file.starts_with(kPrefix) || !file.ends_with(kSuffix)) return -1;
  const std::string_view digits = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
  if (digits.size() > 6 || digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0'))
    return -1;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first non-digit, so "World1a.json" parses 1 but fails the end test.
  return error == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

}  // namespace

std::vector<int> LevelWorldsOnDisk(const std::string& assetsDir) {
  std::vector<int> worlds;
  std::error_code ec;
  // With `ec`, a folder that can't be opened gives an empty list instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(assetsDir) / "Levels", ec)) {
    const int number = WorldNumber(entry.path().filename().string());
    if (number >= 0 && entry.is_regular_file(ec)) worlds.push_back(number);
  }
  std::sort(worlds.begin(), worlds.end());
  return worlds;
}

LevelTrialResult RunLevelTrial(const LevelTrialSetup& setup) {
  LevelTrialResult result;
  std::string why;
  if (!platform::files::WriteAllText(setup.dataDir + "/gridswarmer.dat", "{\"level\":" + std::to_string(setup.level) + "}",
                                     &why)) {
    result.mode = "no save could be written: " + why;
    return result;
  }
  platform::Engine engine(platform::EngineSettings{setup.assetsDir, setup.dataDir, setup.seed});
  game::Install(engine);
  bool started = false;
  double startedAt = 0;
  // The sink writes to locals by reference; they are declared before the engine and so outlive it.
  // Only the first STARTED and the first level_end count.
  engine.trace().SetSink([&](const nlohmann::ordered_json& line) {
    const auto& event = line["event"];
    if (event == "status" && line["status"] == "STARTED" && !started) {
      started = true;
      startedAt = engine.time().time;
    } else if (event == "level_end" && !result.ended) {
      result.ended = true;
      result.won = line["success"].get<bool>();
    }
  });
  const std::unique_ptr<platform::PointerSource> finger = setup.finger(engine);
  engine.SetPointerSource(finger.get());
  try {
    engine.LoadSceneNow("Main");
  } catch (const std::exception& e) {
    result.mode = std::string("the world did not load: ") + e.what();
    return result;
  }
  if (GameManager* gm = GameManager::Instance.Get()) result.world = gm->worldPath();

  long frame = 0;
  while (!result.ended && engine.time().time < setup.timeLimit) {
    engine.Tick(kFrame);
    ++frame;
    const game::Player* crowd = GameManager::Player();
    // The sink can set `ended` inside Tick, so the frame that ends the level is not compared.
    if (!crowd || !Fighting() || result.ended) continue;
    const int labelled = Labelled(*crowd);
    const int onBoard = OnBoard(engine, *crowd);
    if (labelled != onBoard && result.countMismatches.size() < kMismatchesKept) {
      result.countMismatches.push_back("frame " + std::to_string(frame) + " in " + GameManager::ModeName(GameManager::mode()) +
                                       ": label " + std::to_string(labelled) + ", on the board " + std::to_string(onBoard));
    }
  }
  // A tap at 2 s and an end at 47 s give 45. If the level never started, `startedAt` is still 0
  // and this is the whole run.
  result.seconds = engine.time().time - startedAt;
  result.mode = GameManager::ModeName(GameManager::mode());
  if (const game::Player* crowd = GameManager::Player()) {
    result.labelled = Labelled(*crowd);
    result.onBoard = OnBoard(engine, *crowd);
  }
  return result;
}

}  // namespace app
