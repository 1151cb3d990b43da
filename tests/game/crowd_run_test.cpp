// The run: drag steering, tile contacts, bystanders joining, and the characters' roles.

#include <gtest/gtest.h>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/opponents/obstacle.h"
#include "platform/input/manual_pointer.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "support/crowd_scene.h"

using game::GameManager;
using game::Human;
using game::Tile;
using platform::Vec2;
using platform::Vec3;
using testsupport::CrowdScene;

namespace {

nlohmann::json FarTiles() {
  return {CrowdScene::BoardTile("B0", 0, 40, {{"noOfHumans", 3}, {"powerX", 1}}),
          CrowdScene::BoardTile("B1", 0, 43, {{"noOfHumans", 2}, {"powerX", 3}}),
          CrowdScene::BoardTile("E0", 0, 46, {{"noOfHumans", 2}, {"powerX", 2}, {"enemyTile", true}}),
          CrowdScene::BoardTile("B2", 0, 49)};
}

TEST(Steering, OnlyTheDragsDirectionCountsAndTheClampsHoldOnlyWhilePressed) {
  struct Case {
    const char* name;
    Vec2 drag;         // pointer offset from the press point, held for the frames below
    float startX;      // world x before the press
    float expectedDx;  // world x change per held frame, in units of speed x 0.5 x dt
    float clampedTo;   // NaN: no clamp expected
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"press without moving", {0, 0}, 0, 0, nan},         {"straight up", {0, 80}, 0, 0, nan},
      {"one pixel right: full speed", {1, 0}, 0, -1, nan}, {"far left: full speed the other way", {-300, 0}, 0, 1, nan},
      {"beyond the right clamp", {-1, 0}, 4.3f, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrowdScene s(FarTiles());
    platform::ManualPointerSource finger;
    s.engine->SetPointerSource(&finger);
    platform::Transform& world = *s.crowd().world;
    world.SetPosition({c.startX, 0, 0});
    const Vec2 press{500, 900};
    finger.Down(press);
    s.Frames(1);  // the press starts the level from the menu as well
    finger.Move(press + c.drag);
    s.Frames(1);
    const float before = world.position().x;
    s.Frames(1);
    const float step = s.crowd().speed * 0.5f / 60.0f;
    if (std::isnan(c.clampedTo)) {
      EXPECT_NEAR(world.position().x - before, c.expectedDx * step, 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(world.position().x, c.clampedTo);
    }
  }
}

TEST(Steering, TheScrollRunsPastTheBackClampUntilTheNextPress) {
  CrowdScene s(FarTiles());
  platform::ManualPointerSource finger;
  s.engine->SetPointerSource(&finger);
  platform::Transform& world = *s.crowd().world;
  finger.Down({500, 900});
  s.Frames(1);
  finger.Up({500, 900});
  s.Frames(1);
  world.SetPosition({0, 0, -80});
  s.Frames(2);
  EXPECT_LT(world.position().z, -80);  // released: no clamp
  finger.Down({500, 900});
  s.Frames(1);
  EXPECT_FLOAT_EQ(world.position().z, -75);
}

TEST(TileContacts, ACrowdTileCapturesAnOrdinaryTileOnceAndAnEnemyTileKnocksOutTheToucher) {
  CrowdScene s(FarTiles());
  game::Player& crowd = s.crowd();
  Tile& root = *crowd.tiles[0];
  platform::Collider& rootCollider = *root.gameObject().GetComponent<platform::Collider>();
  Tile& b0 = s.tile("B0");
  b0.OnTriggerEnter(rootCollider);
  b0.OnTriggerEnter(rootCollider);  // a second contact with a captured tile does nothing
  ASSERT_EQ(crowd.tiles.size(), 2u);
  EXPECT_TRUE(b0.Captured());
  EXPECT_FALSE(b0.arrow->activeSelf());
  EXPECT_EQ(crowd.tileCaptureCount, 1);

  Tile& enemy = s.tile("E0");
  platform::Collider& b0Collider = *b0.gameObject().GetComponent<platform::Collider>();
  enemy.OnTriggerEnter(b0Collider);
  EXPECT_EQ(crowd.tileCaptureCount, 1);
  ASSERT_EQ(crowd.tiles.size(), 1u);  // B0 went, the root stayed
  EXPECT_EQ(crowd.tiles[0].Get(), &root);
  EXPECT_EQ(s.Events("capture").size(), 1u);
  // The captured ordinary tile's multiplier is paid out; the enemy tile's count still stands
  // over the enemies it keeps.
  EXPECT_FALSE(b0.powerxTxt->gameObject().activeInHierarchy());
  EXPECT_TRUE(enemy.powerxTxt->gameObject().activeInHierarchy());
  EXPECT_EQ(enemy.powerxTxt->text(), std::to_string(enemy.Humans().size()));
}

TEST(TileContacts, ATileNotOnTheCrowdOnlyBecomesCaptured) {
  CrowdScene s(FarTiles());
  Tile& b0 = s.tile("B0");
  Tile& b2 = s.tile("B2");
  b2.OnTriggerEnter(*b0.gameObject().GetComponent<platform::Collider>());
  EXPECT_TRUE(b2.Captured());
  EXPECT_EQ(s.crowd().tiles.size(), 1u);
  // Not recoloured: still the uncaptured borders.
  EXPECT_EQ(b2.RightBorder()->GetComponent<platform::Renderer>()->material().color(), GameManager::NonPlayerBorderColor());
}

TEST(TileContacts, AnObstacleHitsOnlyWhileLive) {
  nlohmann::json board = FarTiles();
  board.push_back({{"template", "Templates/ObstacleBlock"}, {"name", "Block"}, {"position", {0, 1, 60}}});
  CrowdScene s(board);
  game::Player& crowd = s.crowd();
  Tile& b0 = s.tile("B0");
  b0.OnTriggerEnter(*crowd.tiles[0]->gameObject().GetComponent<platform::Collider>());
  platform::SceneObject& block = *s.engine->FindWithTag("Obstacle");
  platform::Collider& blockCollider = *block.GetComponent<platform::Collider>();
  auto& obstacle = *block.GetComponent<game::Obstacle>();
  // The tile hears the contact first, then the obstacle: the tile goes and the obstacle is spent.
  b0.OnTriggerEnter(blockCollider);
  obstacle.OnTriggerEnter(*b0.gameObject().GetComponent<platform::Collider>());
  EXPECT_EQ(crowd.tiles.size(), 1u);
  EXPECT_TRUE(obstacle.hit());
  EXPECT_EQ(s.LogCount("Obstacle Hit : TileEvent"), 1);
  crowd.tiles[0]->OnTriggerEnter(blockCollider);
  EXPECT_EQ(s.LogCount("Obstacle Hit : TileEvent"), 1);
}

TEST(Bystanders, MultipliedTilesGrowOnTheFirstCharacterAndEnemyLabelsCountEveryEntry) {
  CrowdScene s(FarTiles());
  Tile& b1 = s.tile("B1");  // 2 x 3
  const std::size_t before = b1.Humans().size();
  const Vec3 first = b1.Humans()[0]->transform().position();
  b1.GenerateMoreHumans();
  EXPECT_EQ(b1.Humans().size(), before + 4);
  EXPECT_EQ(b1.NoOfHumans(), 2);
  for (std::size_t i = before; i < b1.Humans().size(); ++i) {
    EXPECT_NEAR(glm::distance(b1.Humans()[i]->transform().position(), first), 0, 1e-4f);
  }
  EXPECT_EQ(s.LogCount("** GenerateMoreHumans **False"), 1);
  // The enemy tile's template has four entries, two woken, and gained two more at start.
  Tile& enemy = s.tile("E0");
  EXPECT_EQ(enemy.powerxTxt->text(), std::to_string(enemy.Humans().size()));
  EXPECT_EQ(enemy.Humans().size(), 6u);
}

// A crowd member of the crowd's first tile, as a capture would leave it.
Human& JoinedMember(CrowdScene& s) {
  game::Player& crowd = s.crowd();
  platform::SceneObject* obj = s.gm().GetHuman();
  obj->transform().SetParent(&crowd.tiles[0]->transform(), false);
  obj->transform().SetLocalPosition({0.3f, 0.2f, 0.3f});
  obj->SetActive(true);
  Human& member = *obj->GetComponent<Human>();
  member.Init();
  member.ChangeToPlayer();
  crowd.OnCapture(member);
  return member;
}

TEST(Bystanders, AttachedTileBystandersPairWithMembersByJoinOrderThenJoinOnTheSpot) {
  CrowdScene s(FarTiles());
  game::Player& crowd = s.crowd();
  const Human& member = JoinedMember(s);  // one member already in the crowd

  Tile& b0 = s.tile("B0");  // three bystanders
  b0.OnTriggerEnter(*crowd.tiles[0]->gameObject().GetComponent<platform::Collider>());
  s.Frames(13);  // the 0.2 s pause
  const auto& people = b0.Humans();
  EXPECT_EQ(people[0]->target.Get(), &member.transform());
  EXPECT_FALSE(people[0]->IsPlayer());
  EXPECT_TRUE(people[1]->IsPlayer());
  EXPECT_TRUE(people[2]->IsPlayer());
  EXPECT_EQ(crowd.playerCharacters.size(), 3u);
  EXPECT_EQ(crowd.playerCountTxt->text(), "3");
  EXPECT_EQ(people[1]->skin->material().color(), GameManager::PlayerColor());
  EXPECT_EQ(s.Events("join").back()["members"], 3);

  // A crowd member ignores Run: no animation, no new target.
  people[1]->Run(crowd.playerCharacter->transform());
  EXPECT_EQ(people[1]->target.Get(), nullptr);
}

TEST(Bystanders, OnlyOneTheCrowdHasReadiedJoinsOnContactSoEveryBlueCharacterIsCounted) {
  for (const bool readied : {false, true}) {
    SCOPED_TRACE(readied);
    CrowdScene s(FarTiles());
    game::Player& crowd = s.crowd();
    const Human& member = JoinedMember(s);
    // A bystander still on its board tile brushes past the crowd, as on a tile beside the lane.
    Human& bystander = *s.tile("B2").Humans()[0];
    if (readied) {
      bystander.captureEvent.AddListener([&](Human& joined) { crowd.OnCapture(joined); });
      bystander.ReadyToJoin();
    }
    bystander.OnTriggerEnter(*member.gameObject().GetComponent<platform::Collider>());
    EXPECT_EQ(bystander.IsPlayer(), readied);
    EXPECT_EQ(crowd.playerCharacters.size(), readied ? 2u : 1u);
    EXPECT_EQ(crowd.playerCountTxt->text(), readied ? "2" : "1");
  }
}

TEST(Bystanders, ATileKnockedOutBeforeItsPeopleAreSentKeepsThemOutOfTheCrowd) {
  CrowdScene s(FarTiles());
  game::Player& crowd = s.crowd();
  JoinedMember(s);
  Tile& b0 = s.tile("B0");
  b0.OnTriggerEnter(*crowd.tiles[0]->gameObject().GetComponent<platform::Collider>());
  s.Frames(5);  // within the 0.2 s pause before its bystanders are sent
  crowd.OnHitObstacle(b0);
  s.Frames(60);
  // They ride away with the world: nobody joined, nobody chases them.
  EXPECT_EQ(crowd.playerCharacters.size(), 1u);
  EXPECT_EQ(crowd.playerCountTxt->text(), "1");
  for (const auto& h : b0.Humans()) {
    EXPECT_FALSE(h->IsPlayer());
    EXPECT_EQ(h->target.Get(), nullptr);
  }
}

}  // namespace
