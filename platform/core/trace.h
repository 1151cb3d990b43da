#pragma once
/// The trace: JSON lines of what happens, for tools and tests (`--trace FILE`).

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/time.h"

namespace platform {

/// Emitting is free when no sink is set; check `enabled()` before building costly fields.
class Trace {
 public:
  explicit Trace(const TimeState& time) : time_(time) {}

  using Sink = std::function<void(const nlohmann::ordered_json& line)>;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  bool enabled() const { return static_cast<bool>(sink_); }
  /// Sends {"frame":N,"t":S,"event":event, ...fields}.
  void Emit(std::string_view event, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

  /// Whether the current engine's trace has a sink: callers check it before building the
  /// fields, so a run without --trace builds no JSON at all.
  static bool Enabled();
  /// Emits through the current engine.
  static void Event(std::string_view event, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

 private:
  const TimeState& time_;
  Sink sink_;
};

}  // namespace platform
