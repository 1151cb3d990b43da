#pragma once
// Level worlds for the fight and the finale, made from a shipped world's own objects: its ship
// (deck, boss, labels, spots and, in World2, the tower) and its flag, with the crew chosen by the
// test. Meant as the `children` of a CrowdScene, which also lends the crowd its members.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "platform/core/math.h"
#include "support/crowd_scene.h"

namespace testsupport {

/// The top-level object `name` of shipped level world `world`, as its file has it.
inline nlohmann::json ShippedWorldObject(int world, const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(GRIDSWARMER_FIXTURES_DIR) / ".." / ".." / "assets" / "Levels" /
                                     ("World" + std::to_string(world) + ".json");
  const nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
  for (const nlohmann::json& child : level["children"]) {
    if (child.value("name", "") == name) return child;
  }
  return nullptr;
}

/// The ship of shipped world `world` with its crew replaced by members standing at `crew` (deck
/// positions, in list order), named "Crew0", "Crew1", ...
inline nlohmann::json ShipWithCrew(int world, const std::vector<platform::Vec3>& crew) {
  nlohmann::json ship = ShippedWorldObject(world, "PirateShip");
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& child : ship["children"]) {
    if (child.value("template", "") != "Templates/Human") kept.push_back(child);
  }
  for (std::size_t i = 0; i < crew.size(); ++i) {
    kept.push_back({{"template", "Templates/Human"},
                    {"name", "Crew" + std::to_string(i)},
                    {"position", {crew[i].x, crew[i].y, crew[i].z}},
                    {"rotation", {0, 180, 0}}});
  }
  ship["children"] = kept;
  return ship;
}

/// Three crew members on the stern half of a shipped deck, where the boss's tests want them.
inline const std::vector<platform::Vec3> kThreeCrewAstern = {
    {-1.2f, 5.23f, -8.987f}, {0, 5.23f, -9.087f}, {1.2f, 5.23f, -8.987f}};

/// The objects of a level world: that ship and, if asked, the flag of the same shipped world.
inline nlohmann::json ShipWorld(int world, const std::vector<platform::Vec3>& crew, bool withFlag = false) {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(ShipWithCrew(world, crew));
  if (withFlag) objects.push_back(ShippedWorldObject(world, "Flag"));
  return objects;
}

/// `n` captured crowd members from the scene's humans pool, standing behind the leader, away from
/// the ship. They are not in the crowd's member list: the test hands them to whoever needs them.
inline std::vector<platform::Ref<game::Human>> CrowdMembers(const CrowdScene& s, int n) {
  std::vector<platform::Ref<game::Human>> members;
  const platform::Vec3 leader = s.crowd().playerCharacter->transform().position();
  for (int i = 0; i < n; ++i) {
    platform::SceneObject* obj = s.gm().GetHuman();
    EXPECT_NE(obj, nullptr);
    if (!obj) break;
    obj->transform().SetPosition(leader +
                                 platform::Vec3(0.3f * static_cast<float>(i % 4), 0, -0.3f * static_cast<float>(i / 4 + 1)));
    obj->SetActive(true);
    game::Human& human = *obj->GetComponent<game::Human>();
    human.Init();
    human.IsPlayer(true);
    members.emplace_back(human);
  }
  return members;
}

}  // namespace testsupport
