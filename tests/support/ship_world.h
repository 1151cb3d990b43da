#pragma once
// Level worlds for the fight and the finale, made from a shipped world's own objects: its ship
// (deck, boss, labels, spots and, in World2, the tower) and its flag, with the crew chosen by the
// test. Meant as the `children` of a CrowdScene.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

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

/// The objects of a level world: that ship and, if asked, the flag of the same shipped world.
inline nlohmann::json ShipWorld(int world, const std::vector<platform::Vec3>& crew, bool withFlag = false) {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(ShipWithCrew(world, crew));
  if (withFlag) objects.push_back(ShippedWorldObject(world, "Flag"));
  return objects;
}

}  // namespace testsupport
