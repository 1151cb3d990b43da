#pragma once
/// The few keys the game answers to: Escape (a phone's back button arrives as Escape too) and P.

#include <optional>
#include <string_view>

namespace platform {

enum class Key { Escape, P };
inline constexpr int kKeyCount = 2;

/// "escape", "p": the names input scripts use.
const char* KeyName(Key key);
std::optional<Key> KeyByName(std::string_view name);

/// The keys that went down this frame.
class KeyState {
 public:
  bool Pressed(Key key) const { return (pressed_ >> static_cast<int>(key)) & 1u; }
  void Press(Key key) { pressed_ |= 1u << static_cast<int>(key); }
  void Clear() { pressed_ = 0; }

 private:
  unsigned pressed_ = 0;
};

/// Feeds the keys once per frame, after the pointer.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// Adds the keys pressed since the last sample to `state` (cleared by the engine before).
  virtual void SampleKeys(long frame, KeyState& state) = 0;
};

}  // namespace platform
