// What the built-in player is told of the level: its obstacles come in the order of a walk
// down the world's tree, whatever order they were made in.

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "game/automation.h"
#include "support/crowd_scene.h"

using testsupport::CrowdScene;

namespace {

nlohmann::json Block(const char* name, float z) {
  return {{"template", "Templates/ObstacleBlock"}, {"name", name}, {"position", {0, 1, z}}};
}

std::vector<float> HazardDepths(platform::Engine& engine) {
  game::Automation automation(engine);
  std::vector<game::HazardView> hazards;
  automation.HazardsBetween(-1e6f, 1e6f, hazards);
  std::vector<float> depths;
  for (const game::HazardView& h : hazards) depths.push_back(h.position.z);
  return depths;
}

TEST(AutomationHazards, ObstaclesComeInTheWorldsTreeOrderEvenAfterOneWasMoved) {
  CrowdScene s(nlohmann::json::array({Block("A", 10), Block("B", 20), Block("C", 30)}));
  EXPECT_EQ(HazardDepths(*s.engine), (std::vector<float>{10, 20, 30}));
  platform::Transform& world = s.gm().world()->transform();
  platform::Transform* first = world.Find("A");
  ASSERT_NE(first, nullptr);
  first->SetParent(nullptr, true);
  first->SetParent(&world, true);  // now the world's last child: last in its tree, first made
  EXPECT_EQ(HazardDepths(*s.engine), (std::vector<float>{20, 30, 10}));
  first->SetParent(world.Find("C"), true);  // under C: right after it
  EXPECT_EQ(HazardDepths(*s.engine), (std::vector<float>{20, 30, 10}));
  first->SetParent(world.Find("B"), true);
  EXPECT_EQ(HazardDepths(*s.engine), (std::vector<float>{20, 10, 30}));
}

}  // namespace
