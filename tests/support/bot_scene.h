#pragma once
// The shipped scene "Main" in a fresh engine, played by the built-in bot, with a data folder of
// its own that is removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/bot.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace testsupport {

struct BotScene {
  explicit BotScene(const std::string& name, std::uint64_t seed = 1)
      : data(name), engine(platform::EngineSettings{GRIDSWARMER_ASSETS_DIR, data.path.string(), seed}), bot(Setup(engine)) {
    engine.SetPointerSource(&bot);
    engine.LoadSceneNow("Main");
  }

  // Removed last, after the engine that writes into it.
  struct Folder {
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("gridswarmer-" + name + "-" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
  };

  Folder data;
  platform::Engine engine;
  app::Bot bot;

 private:
  static platform::Engine& Setup(platform::Engine& e) {
    game::Install(e);
    return e;
  }
};

}  // namespace testsupport
