/*
 * Sends log lines and trace events to the current engine. The level helpers all end in the log's
 * Write, InfoFormat by way of Info, while Trace::Event goes through Emit, which hands the sink one
 * JSON object per event.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/core/engine.h"

namespace platform {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) { Engine::Current().log().Write(LogLevel::Info, text); }
void Log::InfoFormat(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the length the whole text needed, so a 300-character line is capped at the
  // 255 that fit before the terminator.
  Info(std::string_view(line, std::min(static_cast<std::size_t>(length), sizeof line - 1)));
}
void Log::Warning(std::string_view text) { Engine::Current().log().Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Engine::Current().log().Write(LogLevel::Error, text); }

void Trace::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
  if (!sink_) return;
  nlohmann::ordered_json line;
  line["frame"] = time_.frameCount;
  line["t"] = time_.time;
  line["event"] = event;
  // A field called "frame", "t" or "event" replaces the value set above.
  for (const auto& [key, value] : fields.items()) line[key] = value;
  sink_(line);
}

bool Trace::Enabled() { return Engine::Current().trace().enabled(); }

void Trace::Event(std::string_view event, const nlohmann::ordered_json& fields) { Engine::Current().trace().Emit(event, fields); }

}  // namespace platform
