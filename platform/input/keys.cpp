/*
 * Maps keys to names and back through one table indexed by enum value, so kNames must follow Key's
 * order.
 */
#include "platform/input/keys.h"

namespace platform {

namespace {
constexpr const char* kNames[kKeyCount] = {"escape", "p"};
}  // namespace

const char* KeyName(Key key) { return kNames[static_cast<int>(key)]; }

std::optional<Key> KeyByName(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (name == kNames[i]) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace platform
