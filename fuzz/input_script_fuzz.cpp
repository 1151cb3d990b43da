// The input-script reader: any text is read or refused with a line number, and a script that
// reads replays to its end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/scripted_pointer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = platform::ScriptedPointerSource::Parse(text, &error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  platform::PointerState state;
  for (long frame = 0; frame < 64; ++frame) script->Sample(frame, state);
  script->Sample(1L << 40, state);
  return 0;
}
