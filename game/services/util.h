#pragma once
/// Device utilities: the on-screen keyboard's height, and a haptic call that does nothing.

namespace platform {
class RectTransform;
}

namespace game {

class Util {
 public:
  Util() = delete;

  /// Screen pixels covered by the on-screen keyboard, read through the phone's Java bridge;
  /// with `includeInput` the keyboard's text-input box counts too. 0 when the phone has no
  /// keyboard dialog yet, and on desktop, where there is no bridge. Errors raised by the
  /// bridge reach the caller, with every Java object given back.
  static int GetKeyboardHeight(bool includeInput);
  /// The same height in `rectTransform`'s units, truncated towards zero. A development build
  /// answers 915 without asking the device, as a stand-in keyboard to lay screens out against.
  static int GetRelativeKeyboardHeight(const platform::RectTransform& rectTransform, bool includeInput);
  /// No effect.
  static void RunningHaptic(float duration);
};

}  // namespace game
