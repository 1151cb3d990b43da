/*
 * Checks each level world on disk in its own child process and prints a table of the results.
 * RunLevelChecker starts the children; each one runs CheckWorld, which inspects the loaded level
 * through InspectWorld and, if nothing is wrong, has the bot and the scripted fingers play it.
 * What goes wrong is collected as text in a WorldReport. The report returns to the parent as JSON
 * through a pipe, and one failure in one world makes the exit code 1.
 */
#include "app/level_checker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/adversary.h"
#include "app/bot.h"
#include "app/level_trial.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_world.h"
#include "game/game.h"
#include "game/opponents/obstacle.h"
#include "game/opponents/ship.h"
#include "platform/files/files.h"
#include "platform/physics/collider.h"

namespace app {

namespace fs = std::filesystem;
using game::GameManager;

namespace {

// Seeds per world. The bot plays 10, NO_STEERING 6 and each of the other five patterns 2, so a
// world that passes inspection is played 26 times.
constexpr std::uint64_t kBotSeeds = 10;
constexpr std::uint64_t kNoInputSeeds = 6;
constexpr std::uint64_t kOtherPlaySeeds = 2;
constexpr double kTimeLimit = 150;  // seconds of game time; a level that is still going has stuck

// A crowd tile touches a board tile once their 1.4-unit boxes overlap; the root tile can always
// be brought within half a tile of any lane the steering reaches.
constexpr float kHalfTile = 0.7f;
// The flag's trigger is 0.6 deep; the crowd's front edge is half a tile ahead of its centre.
constexpr float kFlagReach = 0.3f + kHalfTile;
// Jewels thrown by each crowd member killed in the fight, and by the boss or the tower at the end.
constexpr int kJewelsPerFallenMember = 2;
constexpr int kJewelsFromBoss = 5;
constexpr int kJewelsFromTower = 15;
constexpr float kRevealMoveSeconds = 0.3f;  // the last crew member's walk to its spot

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A solid collider or a disabled one counts as no trigger.
bool HasTrigger(const platform::SceneObject& obj) {
  const auto* collider = obj.GetComponent<platform::Collider>();
  return collider && collider->enabled() && collider->isTrigger();
}

std::vector<platform::SceneObject*> TaggedUnder(const platform::Engine& engine, const char* tag,
                                                const platform::Transform& root) {
  std::vector<platform::SceneObject*> found;
  for (platform::SceneObject* obj : engine.FindGameObjectsWithTag(tag)) {
    if (obj->transform().IsChildOf(root)) found.push_back(obj);
  }
  return found;
}

// The checks of a loaded level; the scene is standing at its menu, nothing played.
void CheckStructure(const platform::Engine& engine, const GameManager& gm, WorldReport& r) {
  // Failures are gathered, not thrown, so one pass reports several faults of a level. Only a
  // missing world or crowd stops the checks, as the rest read from both.
  auto fail = [&r](std::string text) { r.failures.push_back(std::move(text)); };
  const platform::SceneObject* worldObject = gm.world();
  const game::Player* crowd = GameManager::Player();
  if (!worldObject || !crowd) {
    fail("the scene has no level world or no crowd");
    return;
  }
  const platform::Transform& world = worldObject->transform();
  const game::LevelBounds& bounds = crowd->bounds();

  const std::vector<platform::SceneObject*> flags = TaggedUnder(engine, "Flag", world);
  float flagZ = 0;
  if (flags.size() != 1) {
    fail("has " + std::to_string(flags.size()) + " objects tagged Flag, not one");
  } else if (!HasTrigger(*flags[0])) {
    fail("the flag has no enabled trigger collider");
  } else {
    flagZ = world.InverseTransformPoint(flags[0]->transform().position()).z;
    // The world slides towards the crowd, down to minZ, so -minZ is the longest way the crowd can
    // get. With minZ -50 and a reach of 1.0, a flag at z 50.9 can still be touched, but one at
    // 51.5 cannot.
    if (-bounds.minZ < flagZ - kFlagReach) {
      fail("the flag at z " + Fixed(flagZ, 1) + " lies beyond the steering's reach (minZ " + Fixed(bounds.minZ, 1) + ")");
    }
  }
  if (bounds.maxZ < 0) fail("maxZ " + Fixed(bounds.maxZ, 1) + " would pull the world back on the first press");

  const std::vector<platform::SceneObject*> ships = TaggedUnder(engine, "Ship", world);
  const game::Ship* ship = GameManager::Ship();
  if (ships.size() != 1 || !ship) {
    fail("has " + std::to_string(ships.size()) + " objects tagged Ship, not one with a Ship");
  } else {
    r.crew = static_cast<int>(ship->enemies.size());
    if (r.crew == 0) fail("the ship has no crew");
    if (!ship->BigEnemy() && !ship->EnemyTower()) fail("the ship has neither a boss nor a tower to kick");
    if (!ship->FightSpot() || !ship->KickSpot()) fail("the ship lacks its fight spot or its kick spot");
    if (ship->tiles.empty()) fail("the ship has no deck tiles");
  }

  int extraHumans = 0, ordinary = 0;
  // The world moves sideways in place of the crowd, so the signs flip and the two limits change
  // places. Bounds of -1.6 and 4.0 give lanes from -4.7 to 2.3, half a tile of overlap included.
  const float lowestLane = -bounds.maxX - kHalfTile, highestLane = -bounds.minX + kHalfTile;
  for (const platform::Ref<game::Tile>& ref : gm.tiles) {
    const game::Tile* tile = ref.Get();
    // The manager's list may hold empty references or tiles outside this world; neither is
    // counted.
    if (!tile || !tile->transform().IsChildOf(world)) continue;
    ++r.tiles;
    const std::string name = "tile " + tile->gameObject().name();
    if (!HasTrigger(tile->gameObject())) fail(name + " has no enabled trigger collider");
    if (static_cast<int>(tile->Humans().size()) < tile->NoOfHumans()) {
      fail(name + " wants " + std::to_string(tile->NoOfHumans()) + " bystanders but holds " +
           std::to_string(tile->Humans().size()));
    }
    // Humans a multiplier adds beyond the tile's own: 3 humans at power 4 need 9 more, and a power
    // of 1 needs none. The max keeps a power of 0 from lowering the sum. Enemy tiles are included,
    // as they are skipped only after this line.
    extraHumans += std::max(0, tile->NoOfHumans() * tile->PowerX() - tile->NoOfHumans());
    if (tile->IsEnemyTile()) continue;
    ++ordinary;
    const platform::Vec3 p = world.InverseTransformPoint(tile->transform().position());
    if (p.x < lowestLane || p.x > highestLane) {
      fail(name + " at x " + Fixed(p.x, 2) + " lies outside the lanes the steering reaches (" + Fixed(lowestLane, 2) + " to " +
           Fixed(highestLane, 2) + ")");
    }
    if (flags.size() == 1 && p.z > flagZ) fail(name + " lies beyond the flag");
  }
  if (ordinary == 0) fail("has no ordinary tile: the crowd can never grow");

  for (const game::Obstacle* obstacle : engine.FindObjectsOfType<game::Obstacle>(true)) {
    if (!obstacle->transform().IsChildOf(world)) continue;
    ++r.obstacles;
    if (!HasTrigger(obstacle->gameObject()))
      fail("obstacle " + obstacle->gameObject().name() + " has no enabled trigger collider");
  }

  // The pool is held against the sum over all multiplier tiles, as if one run captured every one
  // of them.
  if (gm.humansCapacity < extraHumans) {
    fail("the humans pool holds " + std::to_string(gm.humansCapacity) + " but the multipliers need " +
         std::to_string(extraHumans));
  }
  if (ship) {
    // The most one fight can throw: a crew of 12 gives 24 jewels, plus 15 for a tower makes 39, or
    // plus 5 for a boss makes 29.
    const int jewels = kJewelsPerFallenMember * r.crew + (ship->EnemyTower() ? kJewelsFromTower : kJewelsFromBoss);
    const game::DefaultObjectPool* pool = gm.jewelPool.Get();
    // A missing pool counts as capacity 0 and so fails the test below, since at least 5 jewels are
    // needed.
    const int capacity = pool ? pool->poolCapacity : 0;
    if (capacity < jewels) {
      fail("the jewel pool holds " + std::to_string(capacity) + " but a fight with this crew throws up to " +
           std::to_string(jewels));
    }
    // A speed of 0 would divide by zero below. For example, 20 crew members 0.1 s apart are in
    // place after 2.3 s, while a flag at z 51 is reached after 5 s at speed 10, so that level
    // passes.
    if (flags.size() == 1 && crowd->speed > 0) {
      const double reveal = r.crew * ship->enemyGenTimeDelay + kRevealMoveSeconds;
      const double toFlag = (flagZ - kFlagReach) / crowd->speed;
      if (reveal >= toFlag) {
        fail("the crew reveal takes " + Fixed(reveal, 1) + " s but the crowd can reach the flag in " + Fixed(toFlag, 1) + " s");
      }
    }
  }
}

// Takes its own copy because it sorts. An even count averages the middle two, so 1, 2, 3, 4 gives
// 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// A scratch data folder of this process's own, removed with it.
struct ScratchFolder {
  fs::path path;
  explicit ScratchFolder(int world)
      : path(fs::temp_directory_path() / ("gridswarmer-check-" + std::to_string(::getpid()) + "-" + std::to_string(world))) {
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    // This form of remove_all reports errors through ec. The throwing form could end the process
    // from inside a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Plays the world once with `finger`; a play that does not end, or shows a label that disagrees
// with the crowd on the board, is a failure of the world.
LevelTrialResult Play(const std::string& assetsDir, const fs::path& data, int world, std::uint64_t seed, const std::string& who,
                      WorldReport& r, std::function<std::unique_ptr<platform::PointerSource>(platform::Engine&)> finger) {
  LevelTrialSetup setup;
  setup.assetsDir = assetsDir;
  setup.dataDir = data.string();
  setup.level = world;
  setup.seed = seed;
  setup.timeLimit = kTimeLimit;
  // Passed as a function because a Bot or an Adversary is built around a reference to the engine
  // it plays on, and no engine exists at this point.
  setup.finger = std::move(finger);
  LevelTrialResult result = RunLevelTrial(setup);
  const std::string play = who + " on seed " + std::to_string(seed);
  if (!result.ended)
    r.failures.push_back(play + " never ended: still in " + result.mode + " after " + Fixed(kTimeLimit, 0) + " s");
  // Only the first mismatch is kept, so a single play adds at most two failures to the report.
  if (!result.countMismatches.empty()) r.failures.push_back(play + ": " + result.countMismatches.front());
  return result;
}

}  // namespace

// Half the score comes from the bot's losses and half from the scripted fingers', giving 0 to 100.
// A bot that wins 8 of 10 adds 10, and fingers that lose 8 of 16 add 25, for a score of 35. A half
// without plays adds 0, so a world that failed inspection scores 0.
int WorldReport::Difficulty() const {
  const double botLoss = botPlays ? 1.0 - static_cast<double>(botWins) / botPlays : 0;
  const double adversaryLoss = adversaryPlays ? static_cast<double>(adversaryLosses) / adversaryPlays : 0;
  return static_cast<int>(std::lround(50 * botLoss + 50 * adversaryLoss));
}

void InspectWorld(const std::string& assetsDir, const std::string& dataDir, int world, WorldReport& r) {
  std::string why;
  // The save is how a level is chosen, so it has to be on disk before the scene loads.
  if (!platform::files::WriteAllText(dataDir + "/gridswarmer.dat", "{\"level\":" + std::to_string(world) + "}", &why)) {
    r.failures.push_back("no scratch save could be written: " + why);
    return;
  }
  platform::Engine engine(platform::EngineSettings{assetsDir, dataDir, 1});
  game::Install(engine);
  try {
    engine.LoadSceneNow("Main");
  } catch (const std::exception& e) {
    r.failures.push_back(std::string("does not load: ") + e.what());
    return;
  }
  const GameManager* gm = GameManager::Instance.Get();
  // A number the game cannot reach does not make the load fail: the levels go round and another
  // world stands there. Comparing the path is what reveals it.
  const std::string expected = "Levels/World" + std::to_string(world);
  if (!gm || gm->worldPath() != expected) {
    r.failures.push_back("is never played: World" + std::to_string(gm ? gm->noOfLevels : 0) +
                         " is missing, and the levels go round before reaching it");
    return;
  }
  CheckStructure(engine, *gm, r);
}

WorldReport CheckWorld(const std::string& assetsDir, int world) {
  WorldReport r;
  r.world = world;
  // Lives until the function returns, so the inspection and all the plays share one folder, which
  // is removed on the early return too.
  const ScratchFolder data(world);
  InspectWorld(assetsDir, data.path.string(), world, r);
  if (!r.failures.empty()) return r;  // a world that cannot end is not worth playing

  std::vector<double> lengths;
  for (std::uint64_t seed = 1; seed <= kBotSeeds; ++seed) {
    const LevelTrialResult result =
        Play(assetsDir, data.path, world, seed, "the bot", r, [](platform::Engine& e) { return std::make_unique<Bot>(e); });
    ++r.botPlays;
    r.botWins += result.won ? 1 : 0;
    // Wins and losses both count towards the median. A play cut off by the time limit does not, as
    // its length would say nothing about the level.
    if (result.ended) lengths.push_back(result.seconds);
  }
  r.medianSeconds = Median(lengths);

  for (const Adversary::Play play : Adversary::kEveryPlay) {
    const bool noInput = play == Adversary::Play::NO_STEERING;
    // NO_STEERING draws nothing from its own generator, so its plays can differ only through the
    // seed given to the trial.
    const std::uint64_t seeds = noInput ? kNoInputSeeds : kOtherPlaySeeds;
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
      const LevelTrialResult result =
          Play(assetsDir, data.path, world, seed, std::string(Adversary::Name(play)), r, [&](platform::Engine& e) {
            // Gives each pairing of seed and world its own random pattern: seed 2 on world 5 uses
            // 15843. Capturing by reference is fine because Play is done with the function before
            // these variables go.
            return std::make_unique<Adversary>(e, play, seed * 7919 + static_cast<std::uint64_t>(world));
          });
      ++r.adversaryPlays;
      r.adversaryLosses += result.won ? 0 : 1;
      if (noInput) {
        ++r.noInputPlays;
        r.noInputWins += result.won ? 1 : 0;
      }
    }
  }
  return r;
}

// The column widths here have to match the format string in ReportRow.
std::string ReportHeader() { return "world    tiles  obstacles  crew  bot wins  no input   median s  difficulty  result"; }

std::string ReportRow(const WorldReport& r) {
  char text[160];
  // The dash marks a world that was never played, and the test also keeps the division from a zero
  // count.
  const std::string bot = r.botPlays ? Fixed(100.0 * r.botWins / r.botPlays, 0) + "%" : "-";
  const std::string noInput =
      r.noInputPlays ? "won " + std::to_string(r.noInputWins) + "/" + std::to_string(r.noInputPlays) : "-";
  // The temporary strings behind the c_str() calls live until the end of this whole statement,
  // long enough for snprintf to copy them.
  std::snprintf(text, sizeof text, "%-8s %5d %10d %5d %9s  %-9s %9s %11d  %s", ("World" + std::to_string(r.world)).c_str(),
                r.tiles, r.obstacles, r.crew, bot.c_str(), noInput.c_str(), r.botPlays ? Fixed(r.medianSeconds, 1).c_str() : "-",
                r.Difficulty(), r.failures.empty() ? "ok" : "FAILED");
  return text;
}

namespace {

// The keys must match those FromJson reads. The difficulty is not sent, because the parent works
// it out again from the counts.
nlohmann::json ToJson(const WorldReport& r) {
  return {{"world", r.world},
          {"tiles", r.tiles},
          {"obstacles", r.obstacles},
          {"crew", r.crew},
          {"botWins", r.botWins},
          {"botPlays", r.botPlays},
          {"noInputWins", r.noInputWins},
          {"noInputPlays", r.noInputPlays},
          {"adversaryLosses", r.adversaryLosses},
          {"adversaryPlays", r.adversaryPlays},
          {"medianSeconds", r.medianSeconds},
          {"failures", r.failures}};
}

// at() throws when a key is missing, and FinishChild turns that into a failure of the world
// instead of a report with silent zeros.
WorldReport FromJson(const nlohmann::json& j) {
  WorldReport r;
  r.world = j.at("world");
  r.tiles = j.at("tiles");
  r.obstacles = j.at("obstacles");
  r.crew = j.at("crew");
  r.botWins = j.at("botWins");
  r.botPlays = j.at("botPlays");
  r.noInputWins = j.at("noInputWins");
  r.noInputPlays = j.at("noInputPlays");
  r.adversaryLosses = j.at("adversaryLosses");
  r.adversaryPlays = j.at("adversaryPlays");
  r.medianSeconds = j.at("medianSeconds");
  r.failures = j.at("failures").get<std::vector<std::string>>();
  return r;
}

// One world checked in a child process: the game keeps its state in process-wide singletons,
// so two levels can only run side by side in two processes.
struct Child {
  // A pid of -1 marks a child that never started, and fd is then -1 as well. Otherwise fd is the
  // read end of the child's pipe, which FinishChild closes.
  int world;
  pid_t pid;
  int fd;
};

Child StartChild(const std::string& assetsDir, int world) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {world, -1, -1};
  // Empties the stdio buffers before the fork, so the child does not inherit a copy of text the
  // parent has yet to write.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string line;
    // An exception must not leave this branch, or the child would carry on in its copy of the
    // parent's loop. It is sent as an ordinary report with one failure instead.
    try {
      line = ToJson(CheckWorld(assetsDir, world)).dump();
    } catch (const std::exception& e) {
      WorldReport r;
      r.world = world;
      r.failures.push_back(std::string("the check stopped: ") + e.what());
      line = ToJson(r).dump();
    }
    // One write may take only part of the report, so the loop goes on from the bytes already sent.
    // An interrupted call is tried again, and any other error gives up, leaving the parent with
    // text that does not parse.
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(pipeFds[1], line.data() + done, line.size() - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return {world, -1, -1};
  }
  // The parent's write end is closed by now, before another child can be forked and inherit it.
  // That matters because the reader sees the end of the pipe only when no process holds a write
  // end.
  return {world, pid, pipeFds[0]};
}

WorldReport FinishChild(const Child& child) {
  WorldReport failed;
  failed.world = child.world;
  if (child.pid < 0) {
    failed.failures.push_back("could not start a process to check it");
    return failed;
  }
  // The pipe is emptied before the wait. The other way round, a child with a report larger than
  // the pipe would block in write while the parent waited for it to exit.
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(child.fd);
  int status = 0;
  // Waits again if a signal interrupts the call; this also clears the finished child from the
  // process table.
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    failed.failures.push_back("the check crashed (signal " + std::to_string(WTERMSIG(status)) + ")");
    return failed;
  }
  // A child that ended early leaves empty or partial text, which the parser rejects, so it is
  // reported as a failure too.
  try {
    return FromJson(nlohmann::json::parse(text));
  } catch (const std::exception&) {
    failed.failures.push_back("the check gave no report");
    return failed;
  }
}

}  // namespace

int RunLevelChecker(const std::string& assetsDir, int jobs, std::ostream& out) {
  const std::vector<int> worlds = LevelWorldsOnDisk(assetsDir);
  if (worlds.empty()) {
    out << "no level worlds (World0.json, World1.json, ...) in " << assetsDir << "/Levels\n";
    return 1;
  }
  std::vector<WorldReport> reports;
  std::vector<Child> running;
  std::size_t next = 0;
  while (next < worlds.size() || !running.empty()) {
    // Keeps up to `jobs` children running, and at least one even if 0 is passed. With 4 jobs and 6
    // worlds, the fifth starts once the first has been collected.
    while (next < worlds.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
      running.push_back(StartChild(assetsDir, worlds[next++]));
    }
    // The oldest child is always collected first, so the reports keep the order of `worlds`
    // without sorting, even when a later child finishes sooner.
    reports.push_back(FinishChild(running.front()));
    running.erase(running.begin());
  }

  out << ReportHeader() << '\n';
  bool passed = true;
  for (const WorldReport& r : reports) out << ReportRow(r) << '\n';
  // A second pass, so the reasons come out below the complete table and not between its rows.
  for (const WorldReport& r : reports) {
    for (const std::string& failure : r.failures) {
      out << "World" << r.world << ": " << failure << '\n';
      passed = false;
    }
  }
  out << (passed ? "every world passed\n" : "some worlds failed\n");
  return passed ? 0 : 1;
}

}  // namespace app
