/*
 * Sets up one run of the game from the command line's options and answers the questions its driver
 * asks: whether to stop, and whether the dump and the trace were written. The constructor builds
 * the engine, installs the game, then attaches input, trace, log and bot in that order. Problems
 * are not thrown but recorded as an exit code and a text, so the error has to be looked at after
 * construction and after a false return. The engine is given plain pointers to the input sources,
 * which the session owns.
 */
#include "app/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <random>
#include <system_error>

#include "app/game_dump.h"
#include "game/automation.h"
#include "game/game.h"
#include "platform/files/files.h"
#include "platform/settings/player_settings.h"

namespace app {

using platform::Engine;
using platform::LogLevel;

namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Opening a FIFO for writing waits for a reader; with none, that would be a hang at start-up.
bool FifoHasReader(const std::string& file, std::string& why) {
  // True for a missing or ordinary file too; only a FIFO is probed.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
  // O_NONBLOCK makes a write-only open of a FIFO without a reader fail at once instead of waiting.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "a FIFO nobody reads (" + ErrnoText(errno) + ")";
    return false;
  }
  ::close(fd);
  return true;
}

// Found at start rather than when the first level is won and its save fails.
std::string DataFolderProblem(const std::string& folder) {
  // Returns an empty string when the folder is usable. A folder that already exists is no error
  // for create_directories, and creating files in it takes both write and search permission.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message();
  if (!std::filesystem::is_directory(folder, ec)) return "not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return ErrnoText(errno);
  return {};
}

}  // namespace

// Returns at the first failure, leaving the later parts unmade: after a bad input script there is
// no trace, log wiring or bot.
Session::Session(const Options& options) : options_(options) {
  // An unseeded run still gets one seed, written to the trace, so it can be replayed.
  seed_ = options.seed ? *options.seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  platform::EngineSettings settings;
  settings.assetsRoot = options.assetsDir.empty() ? GRIDSWARMER_ASSETS_DIR : options.assetsDir;
  settings.persistentDataPath = options.dataDir.empty() ? platform::files::DefaultDataFolder().string() : options.dataDir;
  settings.seed = seed_;
  engine_ = std::make_unique<Engine>(settings);
  // Each side falls back by itself, to 1080x1920 headless and 540x960 in a window.
  engine_->screen().width = options.screenWidth.value_or(options.headless ? 1080 : 540);
  engine_->screen().height = options.screenHeight.value_or(options.headless ? 1920 : 960);
  engine_->screen().safeAreaTop = options.safeAreaTop;
  game::Install(*engine_);

  if (!options.inputFile.empty()) {
    std::string why;
    auto source = platform::ScriptedPointerSource::LoadFile(options.inputFile, &why);
    if (!source) {
      Fail(kExitBadInput, why);
      return;
    }
    // Moved to the heap before the engine gets its address, which must stay valid while the engine
    // uses it.
    input_ = std::make_unique<platform::ScriptedPointerSource>(std::move(*source));
    engine_->SetPointerSource(input_.get());
    engine_->SetKeySource(input_.get());
  }

  if (!options.traceFile.empty()) {
    std::string why;
    if (!FifoHasReader(options.traceFile, why)) {
      Fail(kExitFailure, "cannot write the trace file '" + options.traceFile + "': " + why);
      return;
    }
    trace_.open(options.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace_) {
      Fail(kExitFailure, "cannot write the trace file '" + options.traceFile + "'");
      return;
    }
    // The sink captures `this`, so the session must stay at the same address while the engine
    // lives.
    engine_->trace().SetSink([this](const nlohmann::ordered_json& line) { trace_ << line.dump() << '\n'; });
  }
  // Comes after the sink is set, because WireLog forwards the log to the trace only if the trace
  // is enabled by then.
  WireLog();

  if (const std::string why = DataFolderProblem(settings.persistentDataPath); !why.empty()) {
    Fail(kExitFailure, "cannot keep progress in the data folder '" + settings.persistentDataPath + "': " + why);
    return;
  }
  if (options.bot) {
    bot_ = std::make_unique<Bot>(*engine_);
    engine_->SetPointerSource(bot_.get());
  }
  engine_->trace().Emit(
      "run", {{"seed", seed_}, {"headless", options.headless}, {"screen", {engine_->screen().width, engine_->screen().height}}});
  // Read now, so a damaged settings file is reported before anything plays.
  engine_->System<platform::PlayerSettings>();
}

// Lines logged during teardown can still pass through the sink into `trace_`, so the flush comes
// last.
Session::~Session() {
  // The engine goes first: its objects may still log while they are taken down.
  engine_.reset();
  trace_.flush();
}

void Session::WireLog() {
  const bool verbose = options_.verbose;
  // `verbose` is captured by value. Information lines go to stdout and the rest to stderr, which
  // keeps warnings visible when the output is piped.
  engine_->log().sinks().AddListener([verbose](LogLevel level, std::string_view text) {
    if (level == LogLevel::Info) {
      if (verbose) std::cout << text << '\n';
    } else {
      std::cerr << platform::LogLevelName(level) << ": " << text << '\n';
    }
  });
  if (engine_->trace().enabled()) {
    Engine* engine = engine_.get();
    engine_->log().sinks().AddListener([engine](LogLevel level, std::string_view text) {
      engine->trace().Emit("log", {{"level", platform::LogLevelName(level)}, {"text", text}});
    });
  }
}

// `frames` is the caller's own count. The limits are independent, and the first one reached ends
// the run.
bool Session::Finished(long frames) const {
  if (engine_->quitRequested()) return true;
  if (options_.frames && frames >= *options_.frames) return true;
  if (bot_ && options_.levels && bot_->levelsEnded() >= *options_.levels) return true;
  // Time spent paused counts too: a run left paused still stops.
  const platform::TimeState& t = engine_->time();
  // The small margin absorbs rounding: sixty steps of 1/60 s may add up to a hair under 1, which
  // would otherwise cost `--seconds 1` an extra frame.
  return options_.seconds && t.time + t.pausedTime + 1e-9 >= *options_.seconds;
}

// True also when no dump was asked for; false means the error is already recorded.
bool Session::WriteDump() {
  if (options_.dumpFile.empty()) return true;
  const platform::TimeState& t = engine_->time();
  nlohmann::ordered_json dump;
  dump["frame"] = t.frameCount;
  dump["time"] = t.time;
  dump["seed"] = seed_;
  dump["scene"] = engine_->sceneName();
  dump["objects"] = engine_->objects().size();
  AddGameState(game::Automation(*engine_).Snapshot(), dump);
  std::string why;
  if (!platform::files::WriteAllText(options_.dumpFile, dump.dump(2) + "\n", &why)) {
    Fail(kExitFailure, "cannot write the dump: " + why);
    return false;
  }
  return true;
}

// A later failure replaces an earlier one, code and text alike.
void Session::Fail(int code, std::string why) {
  errorCode_ = code;
  error_ = std::move(why);
}

// Flushes without closing, so lines emitted afterwards still reach the file. Stream errors stick,
// so a write that failed earlier in the run is noticed here too.
bool Session::CloseTrace() {
  if (!trace_.is_open()) return true;
  trace_.flush();
  // A full disk or /dev/full fails the writes silently until asked.
  if (!trace_) {
    Fail(kExitFailure, "writing the trace file '" + options_.traceFile + "' failed");
    return false;
  }
  return true;
}

}  // namespace app
