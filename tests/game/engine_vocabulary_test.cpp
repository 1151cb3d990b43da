// The engine speaks its own language: no name the game gives its components or layers appears in
// the engine's sources, so the engine never decides anything by a game's word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/core/engine.h"

namespace {

// Game names that are also ordinary engine words: a character's body part, Transform::Rotate, a
// renderer's sorting order.
const std::vector<std::string_view> kSharedWords{"Body", "Rotate", "SetSortingOrder"};

// The names a game brings: its component types and its layers, beyond the engine's own.
std::vector<std::string> GameNames() {
  platform::Engine engine;
  const std::vector<std::string_view> before = engine.components().Names();
  const std::vector<std::string> engineTypes(before.begin(), before.end());  // the views end as the game registers
  const std::string engineLayers = engine.layers().List();
  game::Install(engine);
  std::vector<std::string> names;
  for (std::string_view type : engine.components().Names()) {
    const bool engines = std::find(engineTypes.begin(), engineTypes.end(), type) != engineTypes.end();
    const bool shared = std::find(kSharedWords.begin(), kSharedWords.end(), type) != kSharedWords.end();
    if (!engines && !shared) names.emplace_back(type);
  }
  for (int layer = 0; layer < platform::Layers::kCount; ++layer) {
    const std::string name(engine.layers().LayerToName(layer));
    if (!name.empty() && engineLayers.find(name) == std::string::npos) names.push_back(name);
  }
  return names;
}

bool WordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first of `names` that `line` holds as a whole word; empty when none.
std::string WholeWordIn(const std::string& line, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const bool startsWord = at == 0 || !WordCharacter(line[at - 1]);
      const std::size_t end = at + name.size();
      if (startsWord && (end == line.size() || !WordCharacter(line[end]))) return name;
    }
  }
  return {};
}

TEST(EngineVocabulary, NoGameNameInThePlatformSources) {
  const std::vector<std::string> names = GameNames();
  ASSERT_FALSE(names.empty());
  // Whole words, as written: Detour's "tile" of a navigation mesh is no game's "Tile".
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GRIDSWARMER_SOURCE_DIR "/platform")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (const std::string word = WholeWordIn(line, names); !word.empty()) {
        found.push_back(entry.path().lexically_relative(GRIDSWARMER_SOURCE_DIR).string() + ":" + std::to_string(number) + ": " +
                        word);
      }
    }
  }
  std::string report;
  for (const std::string& f : found) report += f + "\n";
  EXPECT_TRUE(found.empty()) << report;
}

}  // namespace
