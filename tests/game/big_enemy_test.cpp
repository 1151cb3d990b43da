// The finale's two targets on the ship: the boss flung back by the kick along its time line, and the
// tower sinking into the deck while it sprays blocks, both ending in the last jewel shower.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "support/crowd_scene.h"
#include "support/ship_world.h"

using game::BigEnemy;
using game::EnemyTower;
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

BigEnemy& TheBoss() { return *GameManager::Ship()->bigEnemy; }

platform::Collider& ColliderOf(const platform::Component& c) { return *c.gameObject().GetComponent<platform::Collider>(); }

// Jewels handed out by the jewel pool so far (the shipped pool holds 40).
int JewelsOut() { return 40 - static_cast<int>(GameManager::JewelPool()->queue.size()); }

int LevelEnds(const CrowdScene& s) { return static_cast<int>(s.Events("level_end").size()); }

TEST(BossKick, FliesBackElevenTimesThePowerButNeverLessThanAQuarterOfIt) {
  struct Case {
    float power;
    float distance;
  };
  // No taps at all still throws the boss a quarter of the full length.
  const Case cases[] = {{0, 2.75f}, {0.1f, 2.75f}, {0.25f, 2.75f}, {0.5f, 5.5f}, {1, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    CrowdScene s(ShipWorld(0, kThreeCrewAstern));
    BigEnemy& boss = TheBoss();
    const Vec3 start = boss.transform().localPosition();
    boss.jumpForce(c.power);
    boss.OnTriggerEnter(ColliderOf(*s.crowd().playerCharacter));
    EXPECT_TRUE(boss.hit);
    s.Frames(210);  // past the landing at 3.35 s

    // The boss faces the crowd, so it flies back along the ship's +z.
    const Vec3 end = boss.transform().localPosition();
    EXPECT_NEAR(end.z - start.z, c.distance, 1e-4f);
    EXPECT_NEAR(end.x, start.x, 1e-4f);
    EXPECT_NEAR(end.y, start.y, 1e-4f);
    EXPECT_EQ(JewelsOut(), 5);
  }
}

TEST(BossKick, FallsAfterFourTenthsOfARealSecondThenHopsAndLandsOnGameTime) {
  CrowdScene s(ShipWorld(0, kThreeCrewAstern));
  BigEnemy& boss = TheBoss();
  // The shipped boss has no ragdoll; one bone under its model is enough to see the ragdoll go limp.
  SceneObject& bone = s.engine->CreateObject("Bone", &boss.animator->transform());
  bone.AddComponent<platform::BoxCollider>().SetIsTrigger(true);
  boss.Init();
  ASSERT_EQ(boss.colliders.size(), 1u);
  game::UIManager& ui = *GameManager::UI();
  game::RacerCamera& rig = *GameManager::RacerCamera();
  game::Player& crowd = s.crowd();
  ui.EnableTapTapSlider(true);
  crowd.EnableWind(true);
  // At half speed the real-time fall stays at 0.4 s while every later step takes twice as long.
  platform::Time::SetTimeScale(0.5f);
  const Vec3 start = boss.transform().localPosition();
  boss.OnTriggerEnter(ColliderOf(*crowd.playerCharacter));

  s.Frames(22);  // 0.37 s real
  EXPECT_NE(boss.animator->currentState(), "Fall");
  EXPECT_TRUE(ui.tapTapSlider->gameObject().activeSelf());
  EXPECT_FALSE(rig.lockYPosition);
  s.Frames(4);  // 0.43 s real
  EXPECT_EQ(boss.animator->currentState(), "Fall");
  EXPECT_FALSE(ui.tapTapSlider->gameObject().activeSelf());
  EXPECT_TRUE(rig.lockYPosition);

  s.Frames(132);  // 2.63 s real, 1.32 s of game time
  EXPECT_EQ(boss.transform().localPosition(), start);
  EXPECT_TRUE(boss.animator->enabled());
  EXPECT_TRUE(crowd.windFx->isEmitting());
  s.Frames(8);  // 1.38 s of game time: the hop has begun
  EXPECT_GT(boss.transform().localPosition().z, start.z);
  EXPECT_FALSE(boss.animator->enabled());
  EXPECT_FALSE(crowd.windFx->isEmitting());
  s.Frames(40);
  EXPECT_FLOAT_EQ(ui.slider->value(), 1);

  s.Frames(192);  // 3.32 s of game time: still in the air
  EXPECT_EQ(JewelsOut(), 0);
  s.Frames(8);  // 3.38 s: landed
  EXPECT_EQ(JewelsOut(), 5);
  s.Frames(172);  // 4.82 s
  EXPECT_EQ(LevelEnds(s), 0);
  s.Frames(12);  // 4.92 s: 1.5 s of game time after the landing
  ASSERT_EQ(LevelEnds(s), 1);
  EXPECT_EQ(s.Events("level_end")[0]["success"], true);
}

TEST(BossKick, OnlyTheFirstTouchOfAPlayerSideCharacterKicks) {
  struct Case {
    const char* name;
    platform::Collider& (*toucher)(const CrowdScene&);
  };
  const Case cases[] = {
      {"a crew member", [](const CrowdScene&) -> platform::Collider& { return ColliderOf(*GameManager::Ship()->enemies[0]); }},
      {"a bystander",
       [](const CrowdScene& s) -> platform::Collider& {
         SceneObject& obj = *s.gm().GetHuman();
         obj.SetActive(true);
         obj.GetComponent<Human>()->Init();
         return *obj.GetComponent<platform::Collider>();
       }},
      {"a tile", [](const CrowdScene& s) -> platform::Collider& { return ColliderOf(*s.crowd().tiles.front()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrowdScene s(ShipWorld(0, kThreeCrewAstern));
    BigEnemy& boss = TheBoss();
    const Vec3 start = boss.transform().localPosition();
    boss.jumpForce(1);
    boss.OnTriggerEnter(c.toucher(s));
    s.Frames(240);
    EXPECT_FALSE(boss.hit);
    EXPECT_EQ(boss.transform().localPosition(), start);
    EXPECT_NE(boss.animator->currentState(), "Fall");
    EXPECT_EQ(JewelsOut(), 0);

    // The boss still answers the leader, once: a member's later kick at full power changes nothing.
    boss.jumpForce(0);
    boss.OnTriggerEnter(ColliderOf(*s.crowd().playerCharacter));
    s.Frames(30);
    boss.jumpForce(1);
    boss.OnTriggerEnter(ColliderOf(*CrowdMembers(s, 1)[0]));
    s.Frames(300);
    EXPECT_NEAR(boss.transform().localPosition().z - start.z, 2.75f, 1e-4f);
    EXPECT_EQ(s.Events("coins").size(), 5u);
    EXPECT_EQ(LevelEnds(s), 1);
  }
}

// World2's ship carries the tower; its pool of blocks is enlarged by `extraBlocks`.
struct TowerScene {
  explicit TowerScene(int extraBlocks) : s(ShipWorld(2, kThreeCrewAstern)) {
    game::DefaultObjectPool& blocks = *GameManager::TowerBlockPool();
    blocks.poolCapacity = extraBlocks;
    blocks.InitPool();
    blocksBefore = static_cast<int>(blocks.queue.size());
  }
  EnemyTower& tower() const { return *GameManager::Ship()->EnemyTower(); }
  int BlocksOut() const { return blocksBefore - static_cast<int>(GameManager::TowerBlockPool()->queue.size()); }

  CrowdScene s;
  int blocksBefore = 0;
};

TEST(EnemyTower, SinksOntoItsDeckInHalfASecondSprayingBlocksFromAboveWhereItStoodThenFifteenJewels) {
  TowerScene scene(100);
  ASSERT_GE(scene.blocksBefore, 120);
  EnemyTower& tower = scene.tower();
  const Vec3 start = tower.transform().localPosition();
  // The shipped tower stands on a deck high in its ship's frame: it sinks no lower than it.
  const float sunk = tower.sinkTo;
  ASSERT_GT(sunk, start.y - 2.5f);
  const Vec3 spray = tower.transform().position() + Vec3(0, 1, 0);
  const auto waiting = GameManager::TowerBlockPool()->queue;

  scene.s.Frames(1);  // the strike comes within a frame, whose time the first step takes
  tower.PushDown();
  // The first step runs at once.
  EXPECT_EQ(scene.BlocksOut(), 3);
  EXPECT_LT(tower.transform().localPosition().y, start.y);
  int frames = 0;
  while (JewelsOut() == 0 && frames < 60) {
    // The blocks taken this frame have not met a physics step yet: they stand where they appeared.
    const int before = scene.BlocksOut();
    scene.s.Frames(1);
    ++frames;
    for (int i = before; i < scene.BlocksOut(); ++i) {
      SceneObject& block = *waiting[static_cast<std::size_t>(i)];
      EXPECT_TRUE(block.activeSelf());
      EXPECT_LE(glm::distance(block.transform().position(), spray), 1.0f + 1e-4f) << "block " << i;
      EXPECT_FALSE(block.GetComponent<platform::RigidBody>()->isKinematic());
    }
    if (frames == 14) {
      EXPECT_NEAR(tower.transform().localPosition().y, start.y + (sunk - start.y) * 0.5f, 0.25f);
    }
  }
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_NEAR(scene.BlocksOut(), 90, 3);
  EXPECT_FLOAT_EQ(tower.transform().localPosition().y, sunk);
  EXPECT_EQ(tower.transform().localPosition().x, start.x);
  EXPECT_EQ(tower.transform().localPosition().z, start.z);
  EXPECT_FLOAT_EQ(GameManager::UI()->slider->value(), 1);

  EXPECT_EQ(JewelsOut(), 15);
  const int blocks = scene.BlocksOut();
  scene.s.Frames(95);
  EXPECT_EQ(scene.BlocksOut(), blocks);
  ASSERT_EQ(LevelEnds(scene.s), 1);
  EXPECT_EQ(scene.s.Events("level_end")[0]["success"], true);
}

TEST(EnemyTower, ASmallBlockPoolShowsFewerBlocksAndTheSinkingAndTheJewelsGoOn) {
  TowerScene scene(0);
  ASSERT_LT(scene.blocksBefore, 90);
  EnemyTower& tower = scene.tower();
  tower.PushDown();
  scene.s.Frames(40);
  EXPECT_EQ(scene.BlocksOut(), scene.blocksBefore);
  EXPECT_FLOAT_EQ(tower.transform().localPosition().y, tower.sinkTo);
  EXPECT_EQ(JewelsOut(), 15);
  scene.s.Frames(95);
  EXPECT_EQ(LevelEnds(scene.s), 1);
}

}  // namespace
