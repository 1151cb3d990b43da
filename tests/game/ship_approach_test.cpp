// The two moments the game manager runs for others: the ship sailing in beside the crowd and
// joining it for the fight, and the jewel shower that ends a won level.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game_layers.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "support/crowd_scene.h"
#include "support/ship_world.h"

using game::GameManager;
using game::Human;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using testsupport::CrowdMembers;
using testsupport::CrowdScene;
using testsupport::kThreeCrewAstern;
using testsupport::ShipWorld;

namespace {

// Runs two GameManager sequences on scenes built in code: MovePirateShip, reached directly or
// through a tile touching the flag, and ThrowJewels. Each test builds a CrowdScene first, because
// the ship, pools, player data and UI are all reached through GameManager's statics. It then
// starts the sequence, ticks frames and compares positions, mode, saved file and recorded events
// with values taken before the start. Frame counts stand just short of 1.5 s and just past it, so
// a change to either duration needs new counts here. This constant is how far in z beyond the
// docking point the ship comes to rest.
constexpr float kAhead = 11.58661f;

game::Ship& TheShip() { return *GameManager::Ship(); }

// Each comparison adds 0 or 1, so the result is how many times the mode was entered. Looking only
// at the current mode would miss a second entry.
int ModeChangesTo(const CrowdScene& s, const std::string& mode) {
  int n = 0;
  for (const auto& e : s.Events("mode")) n += e["mode"] == mode;
  return n;
}

// Walks the whole subtree and gives up at the first object on another layer, so one stray
// grandchild is enough to fail the check.
bool AllOnLayer(const platform::Transform& t, int layer) {
  if (t.gameObject().layer() != layer) return false;
  for (int i = 0; i < t.childCount(); ++i) {
    if (!AllOnLayer(*t.GetChild(i), layer)) return false;
  }
  return true;
}

// The start, the middle and the end of one approach are observed. The goal is worked out by hand
// instead of being read back from the ship, so a mistake in frames or timing cannot cancel itself
// out.
TEST(ShipApproach, SailsInBesideTheCrowdInItsParentsFrameToATargetFixedAtTheStart) {
  CrowdScene s(ShipWorld(0, kThreeCrewAstern));
  game::Player& crowd = s.crowd();
  game::Ship& ship = TheShip();
  // Two members join before the approach, so that the last check has followers to look at besides
  // the leader.
  for (const Ref<Human>& member : CrowdMembers(s, 2)) crowd.OnCapture(*member);
  // A world standing off the origin tells the parent's frame from the world's.
  platform::Transform& world = s.gm().world()->transform();
  // The checks below read the ship's local position, which equals its place in the world object's
  // frame only while that object is its parent.
  ASSERT_EQ(ship.transform().parent(), &world);
  const Vec3 offset(1, 0, 2);
  // The world moves first and the crowd is placed afterwards, so the crowd stands at (4, 0, 6)
  // overall and at (3, 0, 4) within the world, whether or not the world carries it along.
  world.SetPosition(offset);
  crowd.transform().SetPosition(offset + Vec3(3, 0, 4));
  // In the parent's frame the goal is (3, -5, 15.58661). Using the crowd's overall position by
  // mistake would give x 4 and z 17.58661, far outside the tolerance.
  const Vec3 goal(3, -5, 4 + kAhead);

  s.gm().MovePirateShip();
  s.Frames(45);
  // After 45 frames, 0.75 s, the ship must still be under way, which rules out a jump straight to
  // the goal.
  EXPECT_GT(glm::distance(ship.transform().localPosition(), goal), 1.0f);
  // The crowd moving on during the approach does not turn the ship.
  crowd.transform().SetPosition(offset + Vec3(-2, 0, 6));
  s.Frames(40);
  // 85 frames make about 1.42 s, just before arrival: the mode and the ship's border must not
  // change early.
  EXPECT_EQ(GameManager::mode(), GameManager::Mode::CAPTURE);
  EXPECT_TRUE(ship.border->activeSelf());

  s.Frames(8);  // the approach takes 1.5 s
  const Vec3 at = ship.transform().localPosition();
  EXPECT_NEAR(at.x, goal.x, 1e-4f);
  EXPECT_NEAR(at.y, goal.y, 1e-4f);
  EXPECT_NEAR(at.z, goal.z, 1e-4f);
  // By now 93 frames, 1.55 s, have passed. The mode change, the hidden borders and the tile layer
  // all belong to the arrival.
  EXPECT_EQ(GameManager::mode(), GameManager::Mode::ATTACK);
  EXPECT_FALSE(ship.border->activeSelf());
  game::Tile& root = *crowd.tiles.front();
  EXPECT_FALSE(root.TopBorder()->activeSelf());
  EXPECT_TRUE(AllOnLayer(root.transform(), game::GameLayers::Tile));

  // The fight has begun: the leader goes for the crew, its members follow the leader.
  s.Frames(2);
  const Human& leader = *crowd.playerCharacter;
  // An assertion, because the next lines go through the target and would crash on a null one.
  ASSERT_NE(leader.target.Get(), nullptr);
  EXPECT_NE(leader.target->gameObject().GetComponent<Human>(), nullptr);
  EXPECT_TRUE(leader.target->gameObject().GetComponent<Human>()->IsEnemy());
  for (const Ref<Human>& member : crowd.playerCharacters) EXPECT_EQ(member->target.Get(), &leader.transform());
}

// Covers a crowd whose first tile is gone: the docking point has to come from a tile that still
// exists, or the members could not reach the crew.
TEST(ShipApproach, WithTheRootKnockedOutTheShipDocksAgainstTheFrontTileLeftAndTheFightResolves) {
  nlohmann::json world = ShipWorld(0, kThreeCrewAstern);
  for (int i = 0; i < 3; ++i) {
    world.push_back(CrowdScene::BoardTile("B" + std::to_string(i), 0, 40.0f + 3 * i, {{"noOfHumans", 0}, {"powerX", 0}}));
  }
  CrowdScene s(world);
  game::Player& crowd = s.crowd();
  for (int i = 0; i < 3; ++i) crowd.AttachTile(s.tile("B" + std::to_string(i)), nullptr);
  crowd.OnHitObstacle(*crowd.tiles.front());  // the root goes; (1,-1), (1,0), (1,1) stay
  // The members join only after the root is lost. Five of them meet a crew of three, which gives
  // the crowd the numbers to win.
  for (const Ref<Human>& member : CrowdMembers(s, 5)) crowd.OnCapture(*member);
  s.Frames(20);
  game::Tile& front = *crowd.FrontTile();
  ASSERT_EQ(front.col, 0);
  // Measured before the approach starts, since the target is fixed at that moment, and converted
  // to the ship's parent frame so that it compares with a local position.
  const Vec3 dock = TheShip().transform().parent()->InverseTransformPoint(front.transform().position());

  s.gm().MovePirateShip();
  // 100 frames are about 1.67 s, enough for the 1.5 s approach.
  s.Frames(100);
  const Vec3 at = TheShip().transform().localPosition();
  EXPECT_NEAR(at.x, dock.x, 1e-4f);
  EXPECT_NEAR(at.z, dock.z + kAhead, 1e-4f);
  EXPECT_EQ(GameManager::mode(), GameManager::Mode::ATTACK);
  EXPECT_FALSE(front.TopBorder()->activeSelf());
  // Docked against a tile that is there, the crowd reaches the crew and the level ends.
  for (int i = 0; i < 60 * 20 && s.Events("level_end").empty(); ++i) s.Frames(1);
  ASSERT_EQ(s.Events("level_end").size(), 1u);
  EXPECT_EQ(s.Events("level_end")[0]["success"], true);
}

// The flag is touched twice during a single approach, and both the resting place and the number of
// mode changes must be those of one contact.
TEST(ShipApproach, ASecondFlagContactLeavesTheShipOnItsFirstCourse) {
  CrowdScene s(ShipWorld(0, kThreeCrewAstern, true));
  game::Player& crowd = s.crowd();
  for (const Ref<Human>& member : CrowdMembers(s, 2)) crowd.OnCapture(*member);
  platform::Transform& world = s.gm().world()->transform();
  platform::Collider* flag = nullptr;
  // Looks at the world's direct children only and keeps the last one tagged as the flag. The
  // assertion after the loop stops the test if none was found.
  for (int i = 0; i < world.childCount(); ++i) {
    if (world.GetChild(i)->gameObject().CompareTag("Flag"))
      flag = world.GetChild(i)->gameObject().GetComponent<platform::Collider>();
  }
  ASSERT_NE(flag, nullptr);
  game::Tile& root = *crowd.tiles.front();
  // Taken before the first contact, because this is the place the course must keep to after the
  // crowd has moved.
  const Vec3 first = world.InverseTransformPoint(crowd.transform().position());

  // The trigger handler is called directly, so the contact falls on a chosen frame and does not
  // depend on physics bringing the two together.
  root.OnTriggerEnter(*flag);
  s.Frames(30);
  // Half a second in, the crowd shifts by (2, 0, 1). A course restarted from here would end 2
  // units to the side and 1 further on.
  crowd.transform().SetPosition(crowd.transform().position() + Vec3(2, 0, 1));
  root.OnTriggerEnter(*flag);
  // Two more seconds outlast even a second 1.5 s approach begun at the second contact, so its
  // effects would be visible by the time of the checks.
  s.Frames(120);

  const Vec3 at = TheShip().transform().localPosition();
  EXPECT_NEAR(at.x, first.x, 1e-4f);
  EXPECT_NEAR(at.z, first.z + kAhead, 1e-4f);
  EXPECT_EQ(ModeChangesTo(s, "ATTACK"), 1);
}

// Reads the file afresh on each call, so it shows what was really written. A missing file or one
// without coins makes the JSON library throw, which fails the test.
float SavedCoins() { return nlohmann::json::parse(std::ifstream(GameManager::filePath()))["coins"].get<float>(); }

// Rounds to a whole number and pads with zeros to four digits: 12 becomes "0012" and 52 becomes
// "0052".
std::string CoinLabel(float coins) {
  char text[32];
  std::snprintf(text, sizeof text, "%04.0f", coins);
  return text;
}

// Each case follows one shower from the throw, through the win and its first save, to the moment
// the last coin is counted and all jewels are back in the pool.
TEST(JewelShower, ThrowsFromAbovePositionWinsTheLevelAndSavesItsCoinsOnceTheLastHasLanded) {
  struct Case {
    int count;
    int thrown;
  };
  // The shipped jewel pool holds 40; a shower beyond that shows what is left.
  const Case cases[] = {{0, 0}, {5, 5}, {15, 15}, {45, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CrowdScene s(ShipWorld(0, kThreeCrewAstern));
    GameManager::PlayerData().coins = 12;
    // The counter is refreshed by hand so that label and player data start from the same 12 coins.
    GameManager::UI()->RefreshCoins(12);
    const int level = GameManager::PlayerData().level;
    // A copy of the queue made before the throw. Jewels leave from the front, so entry i is the
    // i-th one thrown, and the old size serves as the reference at the end.
    const auto waiting = GameManager::JewelPool()->queue;
    const Vec3 from(2, 1, 30);

    GameManager::ThrowJewels(c.count, from);
    // The drop in queue length is the number taken out: asking for 45 with 40 waiting empties the
    // queue and gives 40.
    EXPECT_EQ(waiting.size() - GameManager::JewelPool()->queue.size(), static_cast<std::size_t>(c.thrown));
    for (int i = 0; i < c.thrown; ++i) {
      SCOPED_TRACE(i);
      const SceneObject& jewel = *waiting[static_cast<std::size_t>(i)];
      const Vec3 p = jewel.transform().position();
      // With the origin at (2, 1, 30), a jewel starts at x exactly 2, y from 4 to 6 and z from 29
      // to 31. The height and depth are ranges, so no exact value can be expected.
      EXPECT_EQ(p.x, from.x);
      EXPECT_LE(std::abs(p.z - from.z), 1.0f);
      EXPECT_GE(p.y - from.y, 3.0f);
      EXPECT_LE(p.y - from.y, 5.0f);
      EXPECT_EQ(jewel.transform().localScale(), Vec3(5));
      // A kinematic body would ignore gravity and hang in the air.
      EXPECT_FALSE(jewel.GetComponent<platform::RigidBody>()->isKinematic());
    }

    s.Frames(88);
    EXPECT_TRUE(s.Events("level_end").empty());
    s.Frames(4);  // 1.5 s after the throw
    const auto ends = s.Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["success"], true);
    EXPECT_EQ(GameManager::PlayerData().level, level + 1);
    // The win is saved before any jewel has been counted, so file and label still show the old 12.
    EXPECT_EQ(SavedCoins(), 12);
    EXPECT_EQ(GameManager::UI()->coinsTxt->text(), CoinLabel(12));

    s.Frames(24);  // the last jewel's flight to the counter
    EXPECT_EQ(GameManager::PlayerData().coins, 12.0f + static_cast<float>(c.thrown));
    EXPECT_EQ(GameManager::UI()->coinsTxt->text(), CoinLabel(12.0f + static_cast<float>(c.thrown)));
    // What the counter shows is what the file holds, saved once more when the last coin is in.
    EXPECT_EQ(SavedCoins(), 12.0f + static_cast<float>(c.thrown));
    // One save belongs to the win and a second to the last coin. With nothing thrown there is no
    // last coin, hence a single save.
    EXPECT_EQ(s.Events("save").size(), c.thrown > 0 ? 2u : 1u);
    // Every jewel must return to the pool, or later showers would run short.
    EXPECT_EQ(GameManager::JewelPool()->queue.size(), waiting.size());
  }
}

}  // namespace
