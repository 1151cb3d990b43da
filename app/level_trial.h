#pragma once
/// One level played headless from its menu to its end by a given finger (the bot or an
/// adversary), in an engine of its own. The tests and the level checker use it to show that a
/// level ends whatever the player does, and that the crowd's label never lies on the way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"

namespace app {

struct LevelTrialSetup {
  std::string assetsDir;   ///< holds Scenes/, Templates/, Levels/
  std::string dataDir;     ///< a scratch folder: the trial writes its own save there
  int level = 0;           ///< the stored level the trial starts from
  std::uint64_t seed = 1;  ///< the game's shared generator
  double timeLimit = 150;  ///< seconds of game time before the trial gives up
  /// Makes the finger once the engine exists (a bot or an adversary reads the engine).
  std::function<std::unique_ptr<platform::PointerSource>(platform::Engine&)> finger;
};

struct LevelTrialResult {
  bool ended = false;  ///< the level ended (won or failed) within the time limit
  bool won = false;
  double seconds = 0;  ///< game time from the menu tap to the level's end (or the limit)
  std::string world;   ///< the level world that was loaded ("Levels/World2")
  std::string mode;    ///< the play mode at the end: where a level that never ended stuck
  /// Frames on which the crowd's label and the crowd standing on the board disagreed, with
  /// what each said, first few only.
  std::vector<std::string> countMismatches;
  int labelled = 0;  ///< the crowd label's count at the end
  int onBoard = 0;   ///< crowd members standing on the board at the end
};

/// Plays the level. A world that does not load comes back as not ended, with the reason in
/// `mode`.
LevelTrialResult RunLevelTrial(const LevelTrialSetup& setup);

/// The level worlds in `assetsDir`/Levels, as their numbers (World0.json → 0), ascending.
std::vector<int> LevelWorldsOnDisk(const std::string& assetsDir);

}  // namespace app
