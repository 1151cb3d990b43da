/*
 * Turns the progress record into JSON text and back. Both directions walk the same field table
 * with a different visitor: saving appends each value by its type, while loading looks each key up
 * in the parsed object and lets the overload for the field's type check and store it. A field that
 * fails its check keeps its default, and the result notes whether saving it again would lose
 * anything the text held.
 */
#include "game/flow/player_data.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace game {

namespace {

using Json = nlohmann::json;

void AppendFloat(std::string& out, float v) {
  if (!std::isfinite(v)) v = 0;  // JSON has no form for these; the record never holds them
  char buf[64];
  // Without a precision this gives the shortest digits that read back to the same float, with no
  // exponent and no locale: 0.1f becomes 0.1 and 3.0f becomes 3.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, ec == std::errc() ? end : buf);
}

void AppendList(std::string& out, const std::vector<int>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(list[i]);
  }
  out += ']';
}

// One table drives both directions so the key order and spelling live in one place.
template <class Visitor>
void VisitFields(PlayerData& d, Visitor&& v) {
  v("level", d.level);
  v("coins", d.coins);
  v("tutorial", d.tutorial);
  v("powerLevel", d.powerLevel);
  v("healthLevel", d.healthLevel);
  v("offlineLevel", d.offlineLevel);
  v("giftUnlockedPercent", d.giftUnlockedPercent);
  v("gdprConfirmed", d.gdprConfirmed);
  v("analyticsOn", d.analyticsOn);
  v("advertisingOn", d.advertisingOn);
  v("consentApplied", d.consentApplied);
  v("removeAds", d.removeAds);
  v("playerConsent", d.playerConsent);
  v("watchInter", d.watchInter);
  v("watchReward", d.watchReward);
  v("clickInter", d.clickInter);
  v("clickReward", d.clickReward);
  v("charactertId", d.charactertId);
  v("colorIndex", d.colorIndex);
  v("weaponId", d.weaponId);
  v("unlockedWeapons", d.unlockedWeapons);
  v("unlockedCharacters", d.unlockedCharacters);
}

// JSON has one kind of number: a whole number written as 3.0 is still 3.
bool IsInt32(const Json& j) {
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // A double holds every 32-bit integer exactly, so the limits compare exactly; 2.5 fails the
    // first test and 3e9 the last.
    return std::trunc(v) == v && v >= INT32_MIN && v <= INT32_MAX;
  }
  if (!j.is_number_integer()) return false;
  // Checked as unsigned because a value above the signed 64-bit range would wrap when read as
  // signed: 18446744073709551615 would turn into -1 and pass.
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  const auto v = j.get<std::int64_t>();
  return v >= INT32_MIN && v <= INT32_MAX;
}

// Call only after IsInt32 has accepted the value; casting an out-of-range double to int is
// undefined.
int AsInt(const Json& j) { return j.is_number_float() ? static_cast<int>(j.get<double>()) : j.get<int>(); }

bool Read(const Json& j, int& out) {
  if (!IsInt32(j)) return false;
  out = AsInt(j);
  return true;
}
bool Read(const Json& j, float& out) {
  // Whole numbers are accepted too, since a float such as 3.0f is saved without a decimal point.
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // The range is tested before narrowing, so 1e39 is refused instead of being cast to a float that
  // cannot hold it.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}
bool Read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}
bool Read(const Json& j, std::vector<int>& out) {
  if (!j.is_array()) return false;
  // Filled aside and moved over at the end, so one bad element, as in [1, "x"], leaves the field's
  // old list whole.
  std::vector<int> list;
  for (const Json& e : j) {
    if (!IsInt32(e)) return false;
    list.push_back(AsInt(e));
  }
  out = std::move(list);
  return true;
}

}  // namespace

std::string ToSaveText(const PlayerData& data) {
  std::string out = "{";
  bool first = true;
  // The cast only lets the shared table accept a const record; this visitor takes each value by
  // const reference and changes nothing.
  VisitFields(const_cast<PlayerData&>(data), [&](const char* key, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
    if constexpr (std::is_same_v<T, bool>) {
      out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
      out += std::to_string(value);
    } else if constexpr (std::is_same_v<T, float>) {
      AppendFloat(out, value);
    } else {
      AppendList(out, value);
    }
  });
  out += '}';
  return out;
}

LoadedPlayerData FromSaveText(const std::string& text) {
  LoadedPlayerData result;
  const std::optional<Json> parsed = platform::ParseJson(text);
  if (!parsed || !parsed->is_object()) {
    result.readable = false;
    result.keepsEverything = false;
    return result;
  }
  const Json& root = *parsed;
  auto warn = [&](const char* key, const Json& value, const char* why) {
    result.keepsEverything = false;
    result.warnings.push_back(std::string("save file: '") + key + "' holds " + platform::ShortJson(value) + ", " + why +
                              "; it starts fresh");
  };
  std::size_t known = 0;
  VisitFields(result.data, [&](const char* key, auto& field) {
    const auto it = root.find(key);
    if (it == root.end()) return;
    // Counted before the type check, so a known key with a bad value isn't mistaken for an unknown
    // one below.
    ++known;
    if (!Read(*it, field)) warn(key, *it, "not a value of its type");
  });
  // A key of a later version of the game would be gone after the next save.
  if (known < root.size()) result.keepsEverything = false;
  // The level picks the world and is shown one higher; outside this range neither makes sense.
  if (result.data.level < 0 || result.data.level > PlayerData::kMaxLevel) {
    // The key must be present here, as the default level 0 is in range and only a value read from
    // the text can be outside it. Both -1 and 2147483647 go back to 0, while 2147483646 stays.
    warn("level", root.at("level"), "not a level");
    result.data.level = PlayerData{}.level;
  }
  return result;
}

}  // namespace game
