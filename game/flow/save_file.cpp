#include "game/flow/save_file.h"

#include "platform/core/engine.h"
#include "platform/files/files.h"

namespace game {

namespace files = platform::files;
using platform::Log;

std::string SaveFile::FilePath() {
  const std::string& folder = platform::Application::persistentDataPath();
  return folder.empty() ? std::string() : folder + "/gridswarmer.dat";
}

PlayerData SaveFile::Load() {
  const std::string path = FilePath();
  if (path.empty() || !files::Exists(path)) return PlayerData();
  std::string why;
  const auto text = files::ReadAllText(path, &why);
  if (!text) {
    // Unreadable but present (permissions, a folder in its place): leave it be, play on fresh.
    Log::Warning("save file: " + why + "; starting from a fresh record");
    return PlayerData();
  }
  LoadedPlayerData loaded = FromSaveText(*text);
  for (const std::string& warning : loaded.warnings) Log::Warning(warning);
  if (!loaded.readable) {
    const std::string aside = path + ".corrupt";
    if (files::Rename(path, aside, &why)) {
      Log::Warning("save file: " + path + " is not a saved record; kept as " + aside + ", starting from a fresh record");
    } else {
      Log::Warning("save file: " + path + " is not a saved record and could not be set aside (" + why +
                   "); starting from a fresh record");
    }
  }
  return loaded.data;
}

bool SaveFile::Save(const PlayerData& data) {
  const std::string path = FilePath();
  std::string why = "no data folder to keep progress in";
  const bool ok = !path.empty() && files::WriteAllText(path, ToSaveText(data), &why);
  if (!ok) Log::Error("save file: " + why);
  platform::Trace::Event("save", {{"level", data.level}, {"coins", data.coins}, {"ok", ok}});
  return ok;
}

void SaveFile::Delete() {
  if (FilePath().empty()) return;
  std::string why;
  if (!files::Delete(FilePath(), &why)) Log::Warning("save file: " + why);
}

}  // namespace game
