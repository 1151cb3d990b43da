/*
 * Turns a script of JSON lines into pointer events and key presses that are replayed by frame
 * number. LoadFile reads the text and hands it to Parse, which checks it line by line through
 * ParseLine and splits the results into two lists, each in frame order. Sample and SampleKeys then
 * walk those lists with separate cursors that only move forward, so each entry plays once. One bad
 * line rejects the whole script, and its reason travels up through `why`, gaining the line number
 * and then the file name.
 */
#include "platform/input/scripted_pointer.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/files/files.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// An hour of input at 60 frames a second, one event a frame, is about 12 MB.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// Far beyond any screen, yet small enough that a point mapped into the world stays finite.
constexpr double kMaxCoordinate = 1e6;

// When `key` is set, `event` keeps its defaults and Parse ignores it.
struct ParsedLine {
  long frame = 0;
  PointerEvent event;
  std::optional<Key> key;  // a key line instead of a pointer line
};

// The "\r" lets empty lines of a file with CRLF endings count as blank; an empty view is blank
// too.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

std::string Quote(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The result points into `object`, so it is valid only while that value lives.
const Json* Find(const Json& object, std::string_view key, std::string& why) {
  const auto it = object.find(key);
  if (it == object.end()) {
    why = "missing " + Quote(key);
    return nullptr;
  }
  return &*it;
}

// The JSON parser stores non-negative integers as unsigned, so 3 takes the first branch and -3 the
// second. 2.0 is a floating-point value and is refused, whole or not.
std::optional<long> ReadFrame(const Json& object, std::string& why) {
  const Json* value = Find(object, "frame", why);
  if (!value) return std::nullopt;
  if (!value->is_number_integer()) {
    why = Quote("frame") + " must be a whole number, got " + ShortJson(*value);
    return std::nullopt;
  }
  if (value->is_number_unsigned()) {
    const auto frame = value->get<std::uint64_t>();
    // With a 64-bit long, 9223372036854775808 still fits the unsigned type but would not survive
    // the cast below.
    if (frame > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
      why = Quote("frame") + " " + ShortJson(*value) + " is too large";
      return std::nullopt;
    }
    return static_cast<long>(frame);
  }
  const auto frame = value->get<std::int64_t>();
  if (frame < 0) {
    why = "negative " + Quote("frame") + " " + std::to_string(frame);
    return std::nullopt;
  }
  return static_cast<long>(frame);
}

std::optional<PointerEvent::Kind> ReadKind(const Json& object, std::string& why) {
  const Json* value = Find(object, "pointer", why);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    why = Quote("pointer") + " must be a string, got " + ShortJson(*value);
    return std::nullopt;
  }
  // get_ref throws on a type mismatch, so the string check has to come first.
  const auto& name = value->get_ref<const std::string&>();
  if (name == "down") return PointerEvent::Kind::Down;
  if (name == "move") return PointerEvent::Kind::Move;
  if (name == "up") return PointerEvent::Kind::Up;
  why = "unknown " + Quote("pointer") + " kind " + ShortJson(*value) + " (expected \"down\", \"move\" or \"up\")";
  return std::nullopt;
}

std::optional<Key> ReadKey(const Json& value, std::string& why) {
  if (!value.is_string()) {
    why = Quote("key") + " must be a string, got " + value.dump();
    return std::nullopt;
  }
  const auto key = KeyByName(value.get_ref<const std::string&>());
  if (!key) why = "unknown " + Quote("key") + " " + value.dump() + " (expected \"escape\" or \"p\")";
  return key;
}

std::optional<float> ReadCoordinate(const Json& object, std::string_view key, std::string& why) {
  const Json* value = Find(object, key, why);
  if (!value) return std::nullopt;
  if (!value->is_number()) {
    why = Quote(key) + " must be a number, got " + ShortJson(*value);
    return std::nullopt;
  }
  // Checked before narrowing: a double beyond float range has no float value to narrow to, and
  // a point far off any screen would turn the world positions it is mapped to into nonsense.
  const double wide = value->get<double>();
  // The limit is inclusive: 1000000 and -1000000 pass, 1000000.5 does not.
  if (!std::isfinite(wide) || std::fabs(wide) > kMaxCoordinate) {
    why = Quote(key) + " must be a number of pixels within " + std::to_string(static_cast<long>(kMaxCoordinate)) +
          " of the origin, got " + ShortJson(*value);
    return std::nullopt;
  }
  return static_cast<float>(wide);
}

std::optional<ParsedLine> ParseLine(std::string_view line, std::string& why) {
  JsonProblem problem;
  const std::optional<Json> parsed = ParseJson(line, &problem);
  if (!parsed) {
    why = "invalid JSON at column " + std::to_string(problem.byte) + ": " + problem.what;
    return std::nullopt;
  }
  const Json& object = *parsed;
  if (!object.is_object()) {
    why = std::string("expected a JSON object, got ") + object.type_name();
    return std::nullopt;
  }
  const auto frame = ReadFrame(object, why);
  if (!frame) return std::nullopt;
  // The presence of "key" alone makes this a key line; "x" and "y" are then neither required nor
  // looked at.
  if (const auto it = object.find("key"); it != object.end()) {
    if (object.contains("pointer")) {
      why = "a line is a " + Quote("pointer") + " or a " + Quote("key") + " line, not both";
      return std::nullopt;
    }
    const auto key = ReadKey(*it, why);
    if (!key) return std::nullopt;
    return ParsedLine{*frame, PointerEvent{}, key};
  }
  const auto kind = ReadKind(object, why);
  if (!kind) return std::nullopt;
  const auto x = ReadCoordinate(object, "x", why);
  if (!x) return std::nullopt;
  const auto y = ReadCoordinate(object, "y", why);
  if (!y) return std::nullopt;
  return ParsedLine{*frame, PointerEvent{*kind, Vec2(*x, *y)}, std::nullopt};
}

}  // namespace

// Frames may repeat but not decrease, which lets the samplers stop at the first entry that is
// still ahead. Entries of one frame keep their script order within each list. Empty text gives a
// valid script with no events.
std::optional<ScriptedPointerSource> ScriptedPointerSource::Parse(std::string_view text, std::string* error) {
  std::vector<TimedEvent> events;
  std::vector<TimedKey> keys;
  long lineNumber = 0;
  long lastEventLine = 0;
  long lastFrame = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (IsBlank(line)) continue;

    std::string why;
    auto parsed = ParseLine(line, why);
    // Replays must be reproducible, and an out-of-order line is far more likely a mistake in
    // the script than an intent to fire late.
    if (parsed && lastEventLine > 0 && parsed->frame < lastFrame) {
      why = "frame " + std::to_string(parsed->frame) + " comes after frame " + std::to_string(lastFrame) + " of line " +
            std::to_string(lastEventLine) + "; frames must not go backwards";
      parsed.reset();
    }
    if (!parsed) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    }
    if (parsed->key) {
      keys.push_back({parsed->frame, *parsed->key});
    } else {
      events.push_back({parsed->frame, parsed->event});
    }
    // Pointer and key lines share this order check, and blank lines leave it alone, so the message
    // names the line that really held the earlier frame.
    lastEventLine = lineNumber;
    lastFrame = parsed->frame;
  }
  return ScriptedPointerSource(std::move(events), std::move(keys));
}

std::optional<ScriptedPointerSource> ScriptedPointerSource::LoadFile(const std::filesystem::path& path, std::string* error) {
  std::string why;
  const auto text = files::ReadAllText(path, &why, kMaxScriptBytes);
  if (!text) {
    // The read error already names the path; a parse error does not, so only the message below
    // adds it.
    if (error) *error = "input script: " + why;
    return std::nullopt;
  }
  auto script = Parse(*text, &why);
  if (!script && error) *error = "input script '" + path.string() + "': " + why;
  return script;
}

void ScriptedPointerSource::Sample(long frame, PointerState& state) {
  // Events of frames already passed are still applied now: a late event beats a lost one.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    // Queued rather than applied, so that a down and an up both due in frame 5 reach one sampling
    // and set both edges.
    queue_.Push(events_[next_].event);
    ++next_;
  }
  // Needed even when nothing was due: this call also clears the previous frame's edges.
  queue_.Sample(frame, state);
}

// Only adds presses, so `state` must arrive cleared. If frame 4 is sampled right after frame 2,
// keys of frames 3 and 4 both go down now, and repeats of one key merge into a single press.
void ScriptedPointerSource::SampleKeys(long frame, KeyState& state) {
  while (nextKey_ < keys_.size() && keys_[nextKey_].frame <= frame) {
    state.Press(keys_[nextKey_].key);
    ++nextKey_;
  }
}

}  // namespace platform
