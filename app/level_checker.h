#pragma once
/// `gridswarmer --check-levels`: every level world on disk is loaded, its structure checked for
/// what a level needs to end, and then played headless by the bot and by adversarial fingers on
/// several seeds. One table row per world; any failed check fails the run.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// What the checker found about one world.
struct WorldReport {
  int world = 0;
  int tiles = 0;  ///< board tiles, enemy tiles included
  int obstacles = 0;
  int crew = 0;
  int botWins = 0, botPlays = 0;
  int noInputWins = 0, noInputPlays = 0;
  int adversaryLosses = 0, adversaryPlays = 0;  ///< every adversarial play, no input included
  double medianSeconds = 0;                     ///< of the bot's plays, menu tap to end screen
  std::vector<std::string> failures;            ///< empty: the world passed

  /// 0 (every play wins) to 100 (every play loses): the bot's losses weigh as much as all the
  /// adversaries' together, since the bot plays as well as a careful player.
  int Difficulty() const;
};

/// The structural checks of world `world` on its own, without playing it; `dataDir` is a scratch
/// folder. Fills the counts and the failures of `report`.
void InspectWorld(const std::string& assetsDir, const std::string& dataDir, int world, WorldReport& report);

/// Inspects and plays world `world`.
WorldReport CheckWorld(const std::string& assetsDir, int world);

/// Checks every world under `assetsDir`/Levels, at most `jobs` at once (each in a process of its
/// own, since a game runs one per process), and prints the table to `out`. Returns the exit code:
/// 0 when every world passed, 1 otherwise.
int RunLevelChecker(const std::string& assetsDir, int jobs, std::ostream& out);

/// The table's header and one row, as printed.
std::string ReportHeader();
std::string ReportRow(const WorldReport& report);

}  // namespace app
