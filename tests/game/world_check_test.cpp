// A world that could never end is turned away at load with the first fault that makes it so:
// a broken tile before a character that cannot walk, the first such character of the tree, then
// the flag and the ship.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/resources.h"
#include "support/crowd_scene.h"

using testsupport::CrowdScene;

namespace {

nlohmann::json Tile(const std::string& name) { return CrowdScene::BoardTile(name, 0, 40); }

// A tile whose collider is gone: a crowd tile can never capture it.
nlohmann::json TileWithoutCollider(const std::string& name) {
  return {{"name", name}, {"position", {0, 0, 45}}, {"components", {{{"type", "Tile"}}}}};
}

nlohmann::json CharacterWithoutAgent(const std::string& name) {
  return {{"name", name}, {"position", {0, 0, 50}}, {"components", {{{"type", "Human"}}}}};
}

nlohmann::json Holding(const std::string& name, const nlohmann::json& children) {
  return {{"name", name}, {"position", {0, 0, 60}}, {"children", children}};
}

TEST(WorldCheck, TheFirstFaultThatKeepsAWorldFromEndingIsNamed) {
  struct Case {
    const char* name;
    nlohmann::json children;
    const char* says;
  };
  const Case cases[] = {
      {"a tile without a collider, after a character that cannot walk",
       {Tile("T0"), CharacterWithoutAgent("Stuck"), Holding("Deck", nlohmann::json::array({TileWithoutCollider("Loose")}))},
       "/World0/Deck/Loose: a tile without a collider can never be captured"},
      {"two characters that cannot walk, the first deep in the tree",
       {Tile("T0"),
        Holding("Deck", nlohmann::json::array({Holding("Hold", nlohmann::json::array({CharacterWithoutAgent("Deep")}))})),
        CharacterWithoutAgent("Later")},
       "/World0/Deck/Hold/Deep: a character without a NavMeshAgent can never reach the crowd or the fight"},
      {"a flag without a collider",
       {Tile("T0"), {{"name", "BareFlag"}, {"tag", "Flag"}, {"position", {0, 0, 1000}}}},
       "/World0/BareFlag: the flag has no collider, so the crowd never touches it"},
      {"a ship without its component",
       {Tile("T0"), {{"name", "Hull"}, {"tag", "Ship"}, {"position", {0, 0, 1100}}}},
       "/World0/Hull: the ship has no Ship component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      CrowdScene s(c.children);
      ADD_FAILURE() << "the world was played";
    } catch (const platform::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
