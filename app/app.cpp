/*
 * Turns the command line into a help text, a level check or a played run, and the outcome into an
 * exit code. Main parses first and deals with bad options, help and the checker before it builds a
 * Session. A played run hands that session to the window, headless or offscreen runner; the dump
 * and the trace are finished only once the runner has returned.
 */
#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/level_checker.h"
#include "app/options.h"
#include "app/session.h"
#include "app/window_runner.h"

namespace app {

namespace {

// Game time fed to each headless tick. No clock is read and nothing sleeps, so 600 ticks hand the
// engine 10 s however fast the machine runs.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// One line per level the bot played: what a newcomer watching the demo wants to know.
void PrintLevels(const Bot& bot, std::ostream& out) {
  for (const LevelSummary& l : bot.levels()) {
    char line[128];
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s, %+.0f coins (%.0f in all)\n", l.level, l.won ? "won" : "failed",
                  l.seconds, static_cast<double>(l.coins), static_cast<double>(l.totalCoins));
    out << line;
  }
}

int RunHeadless(Session& session) {
  platform::Engine& engine = session.engine();
  engine.LoadSceneNow(session.options().scene);
  long frames = 0;
  while (!session.Finished(frames)) {
    engine.Tick(kHeadlessFrame);
    ++frames;
  }
  std::cout << "headless run: " << frames << " frames, " << engine.time().time << " s of game time, scene " << engine.sceneName()
            << ", " << engine.objects().size() << " objects\n";
  if (const Bot* bot = session.bot()) PrintLevels(*bot, std::cout);
  return kExitOk;
}

}  // namespace

int Main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "gridswarmer: " << parsed.error << '\n';
    return kExitBadInput;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << UsageText();
    return kExitOk;
  }
  // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1 job, and
  // turns 16 cores into 4.
  if (o.checkLevels) {
    // The machine may be shared: a few worlds at once are enough to finish in seconds.
    const int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return RunLevelChecker(o.assetsDir.empty() ? GRIDSWARMER_ASSETS_DIR : o.assetsDir, jobs, std::cout);
  }
  try {
    Session session(o);
    if (!session.error().empty()) {
      std::cerr << "gridswarmer: " << session.error() << '\n';
      return session.errorCode();
    }
    const int code = !o.headless             ? RunWindow(session, o)
                     : o.screenshots.empty() ? RunHeadless(session)
                                             : RunOffscreen(session, o);
    if (!session.WriteDump() || !session.CloseTrace()) {
      std::cerr << "gridswarmer: " << session.error() << '\n';
      return kExitFailure;
    }
    return code;
  } catch (const platform::AssetError& e) {
    // Handlers are tried in order, so an asset problem is reported as bad input before the general
    // handler below could call it an internal error.
    std::cerr << "gridswarmer: " << e.what() << '\n';
    return kExitBadInput;
  } catch (const std::exception& e) {
    std::cerr << "gridswarmer: internal error: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace app
