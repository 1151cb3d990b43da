#include "game/flow/save_file.h"

#include <sys/stat.h>

#include "platform/core/engine.h"
#include "platform/files/files.h"

namespace game {

namespace files = platform::files;
using platform::Log;

namespace {

// A record is a few hundred bytes; anything far larger is not one, and must not fill memory.
constexpr std::size_t kSaveReadLimit = 64 * 1024;
constexpr const char* kBackupSuffix = ".corrupt";

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Moves a save that cannot be read out of the way so that no later save replaces it.
bool SetAsideUnreadable(const std::string& path, const std::string& problem) {
  std::string why;
  if (const auto aside = files::SetAside(path, kBackupSuffix, &why)) {
    Log::Warning("save file: " + problem + "; kept as " + aside->string() + ", starting from a fresh record");
    return true;
  }
  Log::Warning("save file: " + problem + " and it could not be set aside (" + why + "); starting from a fresh record");
  return false;
}

// Before a save replaces the file, whatever the file holds that the new text would not must be
// kept: a file that cannot be read is set aside, and one whose values were reset is copied.
// False when neither could be done and the save must not go ahead.
bool KeepWhatTheSaveWouldLose(const std::string& path) {
  if (!files::Exists(path) || IsFolder(path)) return true;  // a folder: the write fails on its own
  std::string why;
  const auto text = files::ReadAllText(path, &why, kSaveReadLimit);
  if (!text) return SetAsideUnreadable(path, why);
  const LoadedPlayerData loaded = FromSaveText(*text);
  if (!loaded.readable) return SetAsideUnreadable(path, path + " is not a saved record");
  if (loaded.keepsEverything) return true;
  const auto kept = files::WriteBackup(path, kBackupSuffix, *text, &why);
  if (!kept) {
    Log::Error("save file: " + why);
    return false;
  }
  Log::Warning("save file: the values it could not read are kept in " + kept->string());
  return true;
}

}  // namespace

std::string SaveFile::FilePath() {
  const std::string& folder = platform::Application::persistentDataPath();
  return folder.empty() ? std::string() : folder + "/gridswarmer.dat";
}

PlayerData SaveFile::Load() {
  const std::string path = FilePath();
  if (path.empty()) return PlayerData();
  // Writes cut short by a kill leave their temporary files; nothing else ever removes them.
  // Only an earlier run can have been killed, so the folder is swept once a run, not at every
  // level's start.
  static std::string swept;
  if (swept != path) {
    files::RemoveStaleTemporaries(path);
    swept = path;
  }
  if (!files::Exists(path)) return PlayerData();
  std::string why;
  const auto text = files::ReadAllText(path, &why, kSaveReadLimit);
  if (!text) {
    if (IsFolder(path)) {
      Log::Warning("save file: " + why + "; starting from a fresh record");
    } else {
      SetAsideUnreadable(path, why);
    }
    return PlayerData();
  }
  LoadedPlayerData loaded = FromSaveText(*text);
  for (const std::string& warning : loaded.warnings) Log::Warning(warning);
  if (!loaded.readable) SetAsideUnreadable(path, path + " is not a saved record");
  return loaded.data;
}

bool SaveFile::Save(const PlayerData& data) {
  const std::string path = FilePath();
  std::string why = "no data folder to keep progress in";
  bool ok = false;
  if (!path.empty()) {
    why = "not written, so as not to lose what " + path + " holds";
    ok = KeepWhatTheSaveWouldLose(path) && files::WriteAllText(path, ToSaveText(data), &why);
  }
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
