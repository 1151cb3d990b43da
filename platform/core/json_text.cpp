#include "platform/core/json_text.h"

#include <algorithm>

namespace platform {
namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's own tree builder, stopped before a value grows deeper than allowed: its parser
// is iterative, but printing, comparing or copying such a value recurses once per level.
class DepthLimitedBuilder : public DomBuilder {
 public:
  DepthLimitedBuilder(Json& root, int maxDepth, JsonProblem& problem)
      : DomBuilder(root, false), maxDepth_(maxDepth), problem_(problem) {}

  bool start_object(std::size_t elements) { return Enter() && DomBuilder::start_object(elements); }
  bool end_object() { return Leave() && DomBuilder::end_object(); }
  bool start_array(std::size_t elements) { return Enter() && DomBuilder::start_array(elements); }
  bool end_array() { return Leave() && DomBuilder::end_array(); }

  bool parse_error(std::size_t position, const std::string& /*token*/, const nlohmann::detail::exception& e) {
    problem_.what = Readable(e.what());
    problem_.byte = position;
    return false;
  }

  bool tooDeep() const { return tooDeep_; }

 private:
  bool Enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    problem_.what = "nested deeper than " + std::to_string(maxDepth_) + " levels";
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  // The library's messages open with an "[json.exception...]" tag and a line and column within
  // whatever text it was handed; callers say where in their file instead.
  static std::string Readable(std::string text) {
    if (const auto tag = text.find("] "); text.starts_with("[json.exception") && tag != std::string::npos) {
      text.erase(0, tag + 2);
    }
    if (text.starts_with("parse error")) {
      if (const auto detail = text.find(": "); detail != std::string::npos) text.erase(0, detail + 2);
    }
    return text;
  }

  int depth_ = 0;
  bool tooDeep_ = false;
  int maxDepth_;
  JsonProblem& problem_;
};

// How far into `text` the nesting first goes deeper than `maxDepth`: the builder is told of a new
// level but not where it starts.
std::size_t ByteOfDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i + 1;  // counted as the parser counts: bytes read
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, JsonProblem* problem, int maxDepth) {
  Json root;
  JsonProblem found;
  DepthLimitedBuilder builder(root, maxDepth, found);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const Json::exception& e) {
    // The builder reports through parse_error; what is left is a container too large to hold.
    found.what = e.what();
  }
  if (ok && found.what.empty()) return root;
  if (found.what.empty()) found.what = "not JSON";
  if (builder.tooDeep()) found.byte = ByteOfDepth(text, maxDepth);
  if (problem) *problem = std::move(found);
  return std::nullopt;
}

std::size_t LineOfByte(std::string_view text, std::size_t byte) {
  const std::size_t upto = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upto), '\n'));
}

std::string ShortJson(const Json& value, std::size_t maxChars) {
  // A long string is cut before it is escaped, so a huge value is never copied whole.
  std::string shown =
      value.is_string()
          ? Json(value.get_ref<const std::string&>().substr(0, maxChars + 1)).dump(-1, ' ', false, Json::error_handler_t::replace)
          : value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (shown.size() > maxChars) shown = shown.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
  return shown;
}

}  // namespace platform
