#pragma once
/// The player's settings: sound, music, haptics and graphics quality, kept in "settings.json"
/// beside the save file and applied to the engine's audio, haptics and renderer. A missing file
/// means the defaults; a damaged one means the defaults too, with a warning, and is replaced
/// at the next change. Every change is written at once (atomically) and traced (`settings`, with
/// all four values).

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

/// "low" turns off antialiasing (from the next start, as the window is made with it) and the
/// characters' shadows (at once), for weak devices.
enum class GraphicsQuality { Low, High };
inline constexpr const char* kGraphicsQualityNames[] = {"low", "high"};

struct SettingsValues {
  bool sound = true;
  bool music = true;
  bool haptics = true;
  GraphicsQuality quality = GraphicsQuality::High;
  bool operator==(const SettingsValues&) const = default;
};

/// The text of a settings file for `values`.
std::string ToSettingsText(const SettingsValues& values);

/// A settings file as read: the values, and a warning for each thing that was wrong with it.
struct LoadedSettings {
  SettingsValues values;
  std::vector<std::string> warnings;
};
/// Reads a settings file's text; what cannot be read keeps its default.
LoadedSettings FromSettingsText(const std::string& text);

class PlayerSettings final : public EngineSystem {
 public:
  static constexpr const char* kFileName = "settings.json";

  /// Made by `engine.System<PlayerSettings>()`: reads the file in the data folder and applies it.
  explicit PlayerSettings(Engine& engine);

  const SettingsValues& values() const { return values_; }
  /// Applies, writes and traces new values; the same values change nothing.
  void Set(const SettingsValues& values);
  /// The file's path; empty without a data folder (nothing is then kept).
  std::string FilePath() const;

 private:
  void Load();
  void Apply();
  void Report();

  Engine& engine_;
  SettingsValues values_;
};

}  // namespace platform
