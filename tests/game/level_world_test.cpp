// A level world's own bounds and colours: the steering keeps to the bounds the world gives, a
// world with crossed bounds is refused, and its theme paints sea, sky, deck and board.

#include <gtest/gtest.h>

#include <cmath>

#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_world.h"
#include "game/opponents/ship.h"
#include "platform/core/resources.h"
#include "platform/input/manual_pointer.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "support/crowd_scene.h"
#include "support/ship_world.h"

using platform::Rgba;
using platform::Vec2;
using platform::Vec3;
using testsupport::CrowdScene;

namespace {

nlohmann::json Board() { return {CrowdScene::BoardTile("B0", 0, 40), CrowdScene::BoardTile("B1", 0, 43)}; }

// The x limits and the far z limit reach beyond the defaults (-1.6 to 4, and -75), while maxZ 10
// is tighter than the default 30. No value equals its default, so falling back to the defaults
// would show. The outer braces make an array of one component.
nlohmann::json WideBounds() {
  return {{{"type", "LevelWorld"}, {"minX", -6}, {"maxX", 8}, {"minZ", -150}, {"maxZ", 10}, {"arrowHeight", 2}}};
}

// The world is moved under the crowd, so the limits apply to the world's own position. In the last
// case the default bounds would have pulled x from 6 to 4 and z from -100 to -75.
TEST(LevelBounds, TheSteeringKeepsToTheWorldsOwnBoundsWhilePressed) {
  struct Case {
    const char* name;
    Vec3 start;  // world position before the press
    Vec2 drag;
    Vec3 clampedTo;
  };
  const Case cases[] = {
      {"beyond the left-hand limit", {9, 0, 0}, {-1, 0}, {8, 0, 0}},
      {"beyond the right-hand limit", {-7, 0, 0}, {1, 0}, {-6, 0, 0}},
      {"scrolled past the far limit", {0, 0, -160}, {0, 0}, {0, 0, -150}},
      {"before the near limit", {0, 0, 12}, {0, 0}, {0, 0, 10}},
      // Inside the wide bounds but outside the first worlds' ones: nothing moves it back.
      {"where the default bounds would clamp", {6, 0, -100}, {0, 0}, {6, 0, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrowdScene s(Board(), 1, WideBounds());
    platform::ManualPointerSource finger;
    s.engine->SetPointerSource(&finger);
    platform::Transform& world = *s.crowd().world;
    const Vec2 press{500, 900};
    finger.Down(press);
    s.Frames(1);
    finger.Move(press + c.drag);
    // Set after the first pressed frame, so whatever that frame did to the world is overwritten
    // and the next frame has to clamp from exactly this position.
    world.SetPosition(c.start);
    s.Frames(1);
    // The clamps run after the frame's scroll, so only an unclamped z is a frame's scroll short.
    EXPECT_FLOAT_EQ(world.position().x, c.clampedTo.x);
    // The tolerance is one frame of scroll, speed / 60, plus a little for rounding. It is needed
    // by the last case, where z is not clamped and keeps the distance scrolled.
    EXPECT_NEAR(world.position().z, c.clampedTo.z, s.crowd().speed / 60.0f + 1e-4f);
  }
}

TEST(LevelBounds, TheLeadersMarkerFloatsAtTheWorldsHeightAndAWorldWithoutBoundsKeepsTheFirstOnes) {
  {
    CrowdScene s(Board(), 1, WideBounds());
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.crowd().arrow->localPosition().y, 2);
  }
  CrowdScene s(Board());
  s.Frames(1);
  // Without a LevelWorld component the marker keeps its own default height and the crowd the four
  // default limits checked below, so worlds that give no bounds play as before.
  EXPECT_FLOAT_EQ(s.crowd().arrow->localPosition().y, 1.04756f);
  EXPECT_EQ(s.crowd().bounds().minX, -1.6f);
  EXPECT_EQ(s.crowd().bounds().maxX, 4);
  EXPECT_EQ(s.crowd().bounds().minZ, -75);
  EXPECT_EQ(s.crowd().bounds().maxZ, 30);
}

// The given fields are laid over the defaults before the check, so one field can be enough to
// cross: minZ 40 is refused against the default maxZ of 30. A marker height of exactly 0 is
// refused too.
TEST(LevelBounds, CrossedOrMeaninglessBoundsAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* name;
    nlohmann::json fields;
    const char* says;
  };
  const Case cases[] = {
      {"x crossed", {{"minX", 5}, {"maxX", 4}}, "minX (5.000000) is above maxX (4.000000)"},
      {"z crossed", {{"minZ", 40}}, "minZ (40.000000) is above maxZ (30.000000)"},
      {"marker under the floor", {{"arrowHeight", 0}}, "arrowHeight (0.000000) is not above the floor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json component = {{"type", "LevelWorld"}};
    component.update(c.fields);
    try {
      // The constructor loads the world, so the error is thrown here and the line after it is
      // reached when the bounds were wrongly accepted.
      CrowdScene s(Board(), 1, nlohmann::json::array({component}));
      ADD_FAILURE() << "the world was played";
    } catch (const platform::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("'World0': LevelWorld ") + c.says), std::string::npos) << e.what();
    }
  }
}

TEST(LevelTheme, TheWorldsColoursPaintTheSeaTheSkyTheDeckAndTheBoard) {
  const Rgba sea{0.1f, 0.2f, 0.3f, 1}, top{0.9f, 0.5f, 0.2f, 1}, horizon{1, 0.8f, 0.6f, 1}, bottom{0.3f, 0.2f, 0.4f, 1},
      deck{0.2f, 0.25f, 0.3f, 1}, board{0.9f, 0.4f, 0.7f, 1};
  // A float passes through JSON's double without loss, so the colours below can be compared for
  // equality. The six differ from one another, which catches two fields being mixed up.
  auto rgba = [](Rgba c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
  const nlohmann::json theme = {{{"type", "LevelTheme"},
                                 {"sea", rgba(sea)},
                                 {"skyTop", rgba(top)},
                                 {"skyHorizon", rgba(horizon)},
                                 {"skyBottom", rgba(bottom)},
                                 {"deck", rgba(deck)},
                                 {"board", rgba(board)}}};
  nlohmann::json children = Board();
  // The deck colour is checked on the ship's own tiles, so the world needs a ship with some.
  children.push_back(testsupport::ShipWithCrew(0, testsupport::kThreeCrewAstern));
  CrowdScene s(children, 1, theme);

  platform::SceneObject* seaObject = s.engine->FindWithTag("Sea");
  ASSERT_NE(seaObject, nullptr);
  EXPECT_EQ(seaObject->GetComponent<platform::Renderer>()->material().color(), sea);
  const platform::Camera::Sky& sky = s.engine->FindWithTag("MainCamera")->GetComponent<platform::Camera>()->sky();
  EXPECT_EQ(sky.top, top);
  EXPECT_EQ(sky.horizon, horizon);
  EXPECT_EQ(sky.bottom, bottom);
  const game::Ship* ship = game::GameManager::Ship();
  ASSERT_NE(ship, nullptr);
  // With no tiles the loop below would pass without checking a colour.
  ASSERT_FALSE(ship->tiles.empty());
  for (const auto& tile : ship->tiles) {
    EXPECT_EQ(tile->transform().GetChild(0)->gameObject().GetComponent<platform::Renderer>()->material().color(), deck);
  }
  // The board colour is read from the top border of a tile the crowd has not taken.
  const game::Tile& untaken = s.tile("B0");
  EXPECT_EQ(untaken.TopBorder()->GetComponent<platform::Renderer>()->material().color(), board);
}

}  // namespace
