#pragma once
// A scratch data folder whose save file makes the program's bot session start at a chosen
// world, and the options of that session: `--headless --bot --levels N --seed 1 --data-dir DIR`.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"

namespace testsupport {

class BotSessionFolder {
 public:
  BotSessionFolder(const std::string& name, int firstWorld)
      : path_(std::filesystem::temp_directory_path() /
              ("gridswarmer-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(firstWorld))) {
    std::filesystem::create_directories(path_);
    // The stored level picks the world the session plays first.
    std::ofstream(path_ / "gridswarmer.dat", std::ios::binary) << "{\"level\":" << firstWorld << '}';
  }
  ~BotSessionFolder() { std::filesystem::remove_all(path_); }
  BotSessionFolder(const BotSessionFolder&) = delete;
  BotSessionFolder& operator=(const BotSessionFolder&) = delete;

  app::Options options(int levels) const {
    app::Options o;
    o.headless = true;
    o.bot = true;
    o.levels = levels;
    o.seed = 1;
    o.dataDir = path_.string();
    return o;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
