#pragma once
/// A pointer replayed from a script of JSON lines, so runs with one script repeat frame for frame.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/keys.h"
#include "platform/input/manual_pointer.h"
#include "platform/input/pointer.h"

namespace platform {

/// Replays lines like {"frame":12,"pointer":"down","x":540,"y":300} (pixels, origin bottom-left)
/// and key presses like {"frame":90,"key":"escape"} ("escape" or "p").
class ScriptedPointerSource : public PointerSource, public KeySource {
 public:
  /// Reads a script; blank lines are skipped, unknown keys ignored; nullopt with `error` naming the bad line.
  static std::optional<ScriptedPointerSource> Parse(std::string_view text, std::string* error = nullptr);
  /// Reads and parses the script in `path`; errors name the file too.
  static std::optional<ScriptedPointerSource> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  /// Applies the events of every frame up to and including `frame` not applied yet.
  void Sample(long frame, PointerState& state) override;
  /// Presses the keys of every frame up to and including `frame` not pressed yet.
  void SampleKeys(long frame, KeyState& state) override;

 private:
  struct TimedEvent {
    long frame = 0;
    PointerEvent event;
  };
  struct TimedKey {
    long frame = 0;
    Key key = Key::Escape;
  };

  ScriptedPointerSource(std::vector<TimedEvent> events, std::vector<TimedKey> keys)
      : events_(std::move(events)), keys_(std::move(keys)) {}

  std::vector<TimedEvent> events_;
  std::size_t next_ = 0;
  std::vector<TimedKey> keys_;
  std::size_t nextKey_ = 0;
  ManualPointerSource queue_;
};

}  // namespace platform
