/*
 * Turns settings into one line of JSON and back, and pushes them to the audio, haptics and render
 * systems. The constructor loads and then applies, without tracing or writing. Set stores, applies
 * and traces new values before it writes them, so a failed write still leaves them in force.
 * Parsing starts from the defaults and collects warnings instead of failing, and Load logs each
 * one with the file's path.
 */
#include "platform/settings/player_settings.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/files/files.h"
#include "platform/haptics/haptics.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

// Far beyond any real settings file: anything bigger is not one, and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// `out` must hold the default on entry: a missing key leaves it alone silently, and a value of
// another type leaves it alone with a warning. Numbers are not converted, so "sound": 1 keeps true
// and the warning ends in "got 1; using true".
void ReadFlag(const nlohmann::json& object, const char* key, bool& out, std::vector<std::string>& warnings) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_boolean()) {
    out = it->get<bool>();
  } else {
    warnings.push_back(std::string("settings: \"") + key + "\" must be true or false, got " + it->dump() + "; using " +
                       (out ? "true" : "false"));
  }
}

}  // namespace

std::string ToSettingsText(const SettingsValues& v) {
  // The ordered type writes the keys in the order they are added here; the plain json type would
  // sort them by name.
  nlohmann::ordered_json j;
  j["sound"] = v.sound;
  j["music"] = v.music;
  j["haptics"] = v.haptics;
  // The enum's value is the index into the name table, so both must keep the same order.
  j["quality"] = kGraphicsQualityNames[static_cast<int>(v.quality)];
  return j.dump() + "\n";
}

LoadedSettings FromSettingsText(const std::string& text) {
  LoadedSettings loaded;
  // The last argument turns parse exceptions off; bad text gives a discarded value instead, which
  // the next test catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    loaded.warnings.push_back("settings: not a JSON object; using the defaults");
    return loaded;
  }
  ReadFlag(j, "sound", loaded.values.sound, loaded.warnings);
  ReadFlag(j, "music", loaded.values.music, loaded.warnings);
  ReadFlag(j, "haptics", loaded.values.haptics, loaded.warnings);
  if (const auto it = j.find("quality"); it != j.end()) {
    // A value that is not a string equals neither name, so it ends in the warning. "high" needs no
    // assignment because it is already the default.
    if (*it == "low") {
      loaded.values.quality = GraphicsQuality::Low;
    } else if (*it != "high") {
      loaded.warnings.push_back("settings: \"quality\" must be \"low\" or \"high\", got " + it->dump() + "; using \"high\"");
    }
  }
  return loaded;
}

PlayerSettings::PlayerSettings(Engine& engine) : engine_(engine) {
  Load();
  Apply();
}

std::string PlayerSettings::FilePath() const {
  const std::string& folder = engine_.persistentDataPath();
  return folder.empty() ? std::string() : (std::filesystem::path(folder) / kFileName).string();
}

void PlayerSettings::Load() {
  const std::string path = FilePath();
  if (path.empty() || !files::Exists(path)) return;
  std::error_code ec;
  // The error_code overloads report failure through `ec` instead of throwing. A folder of this
  // name is not regular, so its size is never asked for.
  const bool regular = std::filesystem::is_regular_file(path, ec);
  const std::uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
  if (!regular || ec || size > kMaxFileBytes) {
    engine_.log().Write(LogLevel::Warning, "settings: " + path + " is not a settings file; using the defaults");
    return;
  }
  std::string why;
  const auto text = files::ReadAllText(path, &why);
  if (!text) {
    engine_.log().Write(LogLevel::Warning, "settings: " + why + "; using the defaults");
    return;
  }
  LoadedSettings loaded = FromSettingsText(*text);
  for (const std::string& warning : loaded.warnings) engine_.log().Write(LogLevel::Warning, warning + " (" + path + ")");
  values_ = loaded.values;
}

void PlayerSettings::Apply() {
  AudioSystem& audio = engine_.System<AudioSystem>();
  audio.SetSoundOn(values_.sound);
  audio.SetMusicOn(values_.music);
  engine_.System<Haptics>().SetEnabled(values_.haptics);
  engine_.System<RenderSystem>().SetShadows(values_.quality == GraphicsQuality::High);
}

void PlayerSettings::Report() {
  if (!engine_.trace().enabled()) return;
  engine_.trace().Emit("settings", {{"sound", values_.sound},
                                    {"music", values_.music},
                                    {"haptics", values_.haptics},
                                    {"quality", kGraphicsQualityNames[static_cast<int>(values_.quality)]}});
}

void PlayerSettings::Set(const SettingsValues& values) {
  // Equal values return before the file is touched, so a damaged file stays as it is until
  // something really changes.
  if (values == values_) return;
  values_ = values;
  Apply();
  Report();
  const std::string path = FilePath();
  // This text is what gets logged when the path is empty, since the write is then skipped and
  // cannot fill in a reason.
  std::string why = "no data folder to keep settings in";
  if (path.empty() || !files::WriteAllText(path, ToSettingsText(values_), &why)) {
    engine_.log().Write(LogLevel::Warning, "settings: cannot be kept (" + why + "); they hold until the game closes");
  }
}

}  // namespace platform
