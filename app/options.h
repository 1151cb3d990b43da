#pragma once
/// The command line of `gridswarmer`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// `--screenshot FRAME:FILE`.
struct ScreenshotRequest {
  long frame = 0;
  std::string file;
};

struct Options {
  bool headless = false;
  std::string dataDir;                // "" : the platform's per-user data folder
  std::optional<std::uint64_t> seed;  // none: a fresh seed, written to the trace
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string inputFile;
  bool bot = false;
  std::optional<int> levels;
  std::string traceFile;
  std::string dumpFile;
  std::vector<ScreenshotRequest> screenshots;
  std::optional<int> screenWidth, screenHeight;
  int safeAreaTop = 0;         // headless: pixels hidden at the top by a notch
  std::string assetsDir;       // "" : the shipped assets
  std::string scene = "Main";  // assets/Scenes/<scene>.json
  bool verbose = false;        // info lines of the log on stdout
  bool overlay = false;        // the developer overlay, shown from the start
  bool checkLevels = false;    // check every level world and print the table
  bool help = false;
};

/// Options, or the one line that says what is wrong with the command line.
struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The text of `--help`.
const char* UsageText();

}  // namespace app
