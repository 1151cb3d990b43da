#pragma once
/// Short vibrations on the phone's vibrator (SDL's haptic rumble). Desktops have none, and
/// then a pulse only goes to the trace (`haptic`, with its strength).

#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace platform {

/// A device that can rumble.
class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  /// Rumbles at `strength` (0..1) for `milliseconds`.
  virtual void Rumble(float strength, int milliseconds) = 0;
};

/// The first haptic device SDL knows with rumble support; null (with `why`) when there is none.
std::unique_ptr<HapticDevice> OpenSdlHapticDevice(std::string* why);

class Haptics final : public EngineSystem {
 public:
  /// Made by `engine.System<Haptics>()`, with no device.
  explicit Haptics(Engine& engine) : engine_(engine) {}

  /// Rumbles through `device` from now on (null: none).
  void UseDevice(std::unique_ptr<HapticDevice> device) { device_ = std::move(device); }
  /// The player's switch; off, pulses are neither felt nor reported.
  void SetEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  /// A pulse of `strength` (0..1), `seconds` long.
  void Pulse(float strength, float seconds);

 private:
  Engine& engine_;
  std::unique_ptr<HapticDevice> device_;
  bool enabled_ = true;
};

}  // namespace platform
