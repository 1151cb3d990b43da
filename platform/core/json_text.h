#pragma once
/// Reading JSON from files the game does not control: nesting is bounded, nothing throws, and
/// values quoted in messages are cut short.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// Deepest nesting of arrays and objects any file of the game may hold; far more than any asset
/// needs, and few enough that walking a value cannot exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

/// Why a text is not JSON the game reads.
struct JsonProblem {
  std::string what;      ///< e.g. "nested deeper than 64 levels", "number overflow parsing '1e400'"
  std::size_t byte = 0;  ///< how far into the text the problem was found
};

/// `text` as one JSON value, or nullopt with `problem` said. Never throws: not JSON, nesting
/// deeper than `maxDepth` and numbers beyond a double's range are all problems.
std::optional<nlohmann::json> ParseJson(std::string_view text, JsonProblem* problem = nullptr, int maxDepth = kMaxJsonDepth);

/// The 1-based line of `text` that holds byte `byte`.
std::size_t LineOfByte(std::string_view text, std::size_t byte);

/// `value` as JSON text for a message, cut to at most `maxChars` characters (ending "...").
std::string ShortJson(const nlohmann::json& value, std::size_t maxChars = 40);

}  // namespace platform
