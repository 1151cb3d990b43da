#pragma once
/// The debug log. Every line also reaches the trace.

#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error".
const char* LogLevelName(LogLevel level);

/// The engine's log: lines go to every sink, in the order the sinks were added.
class Log {
 public:
  void Write(LogLevel level, std::string_view text) { sinks_.Invoke(level, text); }
  Event<LogLevel, std::string_view>& sinks() { return sinks_; }

  /// Writes to the current engine's log.
  static void Info(std::string_view text);
  /// An info line from a printf format, written into a buffer on the stack so that logging
  /// during play allocates nothing; lines past 255 characters are cut.
  static void InfoFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void Warning(std::string_view text);
  static void Error(std::string_view text);

 private:
  Event<LogLevel, std::string_view> sinks_;
};

}  // namespace platform
