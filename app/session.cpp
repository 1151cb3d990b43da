#include "app/session.h"

#include <iostream>
#include <random>

#include "app/game_dump.h"
#include "game/automation.h"
#include "game/game.h"
#include "platform/files/files.h"

namespace app {

using platform::Engine;
using platform::LogLevel;

Session::Session(const Options& options) : options_(options) {
  // An unseeded run still gets one seed, written to the trace, so it can be replayed.
  seed_ = options.seed ? *options.seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  platform::EngineSettings settings;
  settings.assetsRoot = options.assetsDir.empty() ? GRIDSWARMER_ASSETS_DIR : options.assetsDir;
  settings.persistentDataPath = options.dataDir.empty() ? platform::files::DefaultDataFolder().string() : options.dataDir;
  settings.seed = seed_;
  engine_ = std::make_unique<Engine>(settings);
  engine_->screen().width = options.screenWidth.value_or(options.headless ? 1080 : 540);
  engine_->screen().height = options.screenHeight.value_or(options.headless ? 1920 : 960);
  game::Install(*engine_);

  if (!options.traceFile.empty()) {
    trace_.open(options.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace_) {
      error_ = "cannot write the trace file '" + options.traceFile + "'";
      return;
    }
    engine_->trace().SetSink([this](const nlohmann::ordered_json& line) { trace_ << line.dump() << '\n'; });
  }
  WireLog();

  if (!options.inputFile.empty()) {
    std::string why;
    auto source = platform::ScriptedPointerSource::LoadFile(options.inputFile, &why);
    if (!source) {
      error_ = why;
      return;
    }
    input_ = std::make_unique<platform::ScriptedPointerSource>(std::move(*source));
    engine_->SetPointerSource(input_.get());
  }
  if (options.bot) {
    bot_ = std::make_unique<Bot>(*engine_);
    engine_->SetPointerSource(bot_.get());
  }
  engine_->trace().Emit("run", {{"seed", seed_},
                                {"headless", options.headless},
                                {"screen", {engine_->screen().width, engine_->screen().height}}});
}

Session::~Session() {
  // The engine goes first: its objects may still log while they are taken down.
  engine_.reset();
  trace_.flush();
}

void Session::WireLog() {
  const bool verbose = options_.verbose;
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

bool Session::Finished(long frames) const {
  if (engine_->quitRequested()) return true;
  if (options_.frames && frames >= *options_.frames) return true;
  if (bot_ && options_.levels && bot_->levelsEnded() >= *options_.levels) return true;
  return options_.seconds && engine_->time().time + 1e-9 >= *options_.seconds;
}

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
    error_ = "cannot write the dump: " + why;
    return false;
  }
  return true;
}

}  // namespace app
