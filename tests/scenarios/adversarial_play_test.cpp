// Whole levels played the way people play, not the way the bot does: no steering after the menu
// tap, a drag held to one side, a weave, a wild finger and tap storms. Every shipped world found
// on disk must end, won or failed, within a bound of game time, and the crowd's label must count
// exactly the crowd standing on the board.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/adversary.h"
#include "app/level_trial.h"

namespace fs = std::filesystem;

namespace {

using Play = app::Adversary::Play;

constexpr double kLevelTimeLimit = 150;
constexpr std::uint64_t kSeeds = 3;

struct AdversarialCase {
  int world;
  Play play;
  std::uint64_t seed;
};

std::string CaseName(const AdversarialCase& c) {
  std::string play(app::Adversary::Name(c.play));
  std::erase(play, '-');
  return "World" + std::to_string(c.world) + "_" + play + "_Seed" + std::to_string(c.seed);
}

void PrintTo(const AdversarialCase& c, std::ostream* os) { *os << CaseName(c); }

class ScenarioAdversarial : public ::testing::TestWithParam<AdversarialCase> {
 protected:
  ScenarioAdversarial() { fs::create_directories(data_); }
  ~ScenarioAdversarial() override { fs::remove_all(data_); }

  fs::path data_ =
      fs::temp_directory_path() / ("gridswarmer-adversarial-" + std::to_string(::getpid()) + "-" + CaseName(GetParam()));
};

TEST_P(ScenarioAdversarial, TheLevelEndsAndTheLabelCountsTheCrowdOnTheBoard) {
  const AdversarialCase c = GetParam();
  app::LevelTrialSetup setup;
  setup.assetsDir = GRIDSWARMER_ASSETS_DIR;
  setup.dataDir = data_.string();
  setup.level = c.world;
  setup.seed = c.seed;
  setup.timeLimit = kLevelTimeLimit;
  setup.finger = [&](platform::Engine& engine) {
    return std::make_unique<app::Adversary>(engine, c.play, c.seed * 7919 + static_cast<std::uint64_t>(c.world));
  };
  const app::LevelTrialResult r = app::RunLevelTrial(setup);

  EXPECT_EQ(r.world, "Levels/World" + std::to_string(c.world));
  EXPECT_TRUE(r.ended) << "still in " << r.mode << " after " << kLevelTimeLimit << " s of game time";
  for (const std::string& mismatch : r.countMismatches) ADD_FAILURE() << mismatch;
  // Won or failed, nobody in the crowd's colours is left standing beside the leader.
  EXPECT_EQ(r.onBoard, 0) << (r.won ? "after the merge" : "on the failed screen");
}

std::vector<AdversarialCase> EveryWorldEveryPlay() {
  std::vector<AdversarialCase> cases;
  for (int world : app::LevelWorldsOnDisk(GRIDSWARMER_ASSETS_DIR)) {
    for (Play play : app::Adversary::kEveryPlay) {
      for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) cases.push_back({world, play, seed});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ScenarioShippedWorlds, ScenarioAdversarial, ::testing::ValuesIn(EveryWorldEveryPlay()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
