// The crowd's finale after a won fight: the merge into the leader, the charged kick and the jump,
// and the dance of a won level.

#include <gtest/gtest.h>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/ship.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_manager.h"
#include "platform/input/manual_pointer.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "support/finale_world.h"

using game::GameManager;
using game::Human;
using platform::Vec3;
using testsupport::FinaleWorld;
using Mode = GameManager::Mode;

namespace {

// Horizontal distance: the jump's arc only adds height.
float Across(Vec3 a, Vec3 b) { return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }

TEST(CrowdFinale, EachMergeGrowsTheLeaderATenthOfTheWayAndEveryFifthShowsABadge) {
  struct Case {
    int survivors;
    std::vector<int> badgesOut;  // badges on screen just after each merge
  };
  const Case cases[] = {
      {10, {0, 0, 0, 0, 1, 1, 1, 1, 1, 2}},
      {1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.survivors);
    FinaleWorld s(FinaleWorld::CrewOf("World0") + c.survivors);
    s.Dock();
    s.Freeze();
    s.KillCrew();
    game::Player& crowd = s.crowd();
    game::DefaultObjectPool& badges = *GameManager::UI()->plusOnePool;
    const std::size_t badgesWaiting = static_cast<std::size_t>(badges.poolCapacity);

    // The merges land one a frame. After each, the leader's growth is finished at once to read
    // where that merge sends it.
    std::vector<float> goals;
    std::vector<int> badgesOut;
    std::vector<Mode> modes;
    bool badgePending = false;
    s.RunUntil(
        [&] {
          if (badgePending) {
            // A badge takes its widget on the frame after its merge.
            badgesOut.push_back(static_cast<int>(badgesWaiting - badges.queue.size()));
            badgePending = false;
          }
          if (crowd.mergeCount > static_cast<float>(goals.size())) {
            EXPECT_EQ(crowd.mergeCount, static_cast<float>(goals.size() + 1)) << "two merges in one frame";
            modes.push_back(GameManager::mode());
            platform::Tweens::Kill(s.leader().transform(), true);
            goals.push_back(s.leader().transform().localScale().x);
            badgePending = true;
          }
          return static_cast<int>(goals.size()) == c.survivors && !badgePending;
        },
        10);

    std::vector<float> expectedGoals;
    std::vector<Mode> expectedModes(static_cast<std::size_t>(c.survivors) - 1, Mode::MERGE);
    expectedModes.push_back(Mode::KICK);
    for (int k = 1; k <= c.survivors; ++k)
      expectedGoals.push_back(2 + 10.0f * static_cast<float>(k) / static_cast<float>(c.survivors));
    ASSERT_EQ(goals.size(), expectedGoals.size());
    for (std::size_t k = 0; k < goals.size(); ++k) EXPECT_NEAR(goals[k], expectedGoals[k], 1e-4f) << "merge " << k + 1;
    EXPECT_EQ(badgesOut, c.badgesOut);
    EXPECT_EQ(modes, expectedModes);

    // The merged stay in the crowd's list, hidden; the kick phase is on.
    ASSERT_EQ(crowd.playerCharacters.size(), static_cast<std::size_t>(c.survivors));
    for (Human* member : s.Members()) EXPECT_FALSE(member->gameObject().activeSelf());
    EXPECT_TRUE(crowd.crown->activeSelf());
    EXPECT_FALSE(crowd.arrow->gameObject().activeSelf());
    EXPECT_TRUE(GameManager::UI()->tapTapSlider->gameObject().activeSelf());
    EXPECT_TRUE(crowd.windFx->isEmitting());
  }
}

TEST(CrowdFinale, TheChargedPowerIsHandedToTheTargetsAndTheLeaderFlashesOntoTheDeck) {
  struct Case {
    const char* name;
    const char* world;
    bool tapping;  // a tap every other frame of the tap-tap phase
    float power;
  };
  const Case cases[] = {
      {"no taps, boss only", "World0", false, 0},
      {"tapping, boss only", "World0", true, 1},
      {"tapping, boss and tower", "World2", true, 1},
      {"no taps, boss and tower", "World2", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinaleWorld s(FinaleWorld::CrewOf(c.world) + 3, c.world);
    platform::ManualPointerSource finger;
    s.engine->SetPointerSource(&finger);
    s.Dock();
    s.Freeze();
    s.KillCrew();
    ASSERT_TRUE(s.RunUntil([] { return GameManager::mode() == Mode::KICK; }, 5));

    game::BigEnemy& boss = *s.ship().bigEnemy;
    game::EnemyTower* tower = s.ship().EnemyTower();
    ASSERT_EQ(tower != nullptr, std::string(c.world) == "World2");
    bool down = false;
    const bool jumped = s.RunUntil(
        [&] {
          if (c.tapping) {
            down ? finger.Up({540, 900}) : finger.Down({540, 900});
            down = !down;
          }
          return s.leader().animator->currentState() == "Fly";
        },
        6);
    ASSERT_TRUE(jumped);
    EXPECT_FLOAT_EQ(boss.jumpForce(), c.power);
    if (tower) {
      EXPECT_FLOAT_EQ(tower->jumpForce(), c.power);
    }
    EXPECT_FALSE(GameManager::UI()->tapTapSlider->gameObject().activeSelf());
    EXPECT_FALSE(s.leader().agent->enabled());

    if (tower) continue;  // the tower takes the leader in mid-jump
    // Three straight legs of a third of a second each: onto the fight spot, back, onto it again;
    // halfway along the first, the arc's top, 3 above the straight path.
    const Vec3 from = s.leader().transform().position();
    const Vec3 to = s.ship().FightSpot()->position();
    ASSERT_GT(Across(from, to), 1.0f);
    s.Frames(10);
    EXPECT_NEAR(s.leader().transform().position().y, (from.y + to.y) / 2 + 3, 0.05f);
    s.Frames(10);
    EXPECT_NEAR(Across(s.leader().transform().position(), to), 0, 0.05f);
    s.Frames(20);
    EXPECT_NEAR(Across(s.leader().transform().position(), from), 0, 0.05f);
    s.Frames(20);
    EXPECT_NEAR(Across(s.leader().transform().position(), to), 0, 0.05f);
  }
}

TEST(CrowdFinale, APressOnAButtonDuringTheChargeIsNoTap) {
  for (const bool onButton : {false, true}) {
    SCOPED_TRACE(onButton);
    FinaleWorld s(FinaleWorld::CrewOf("World0") + 3);
    platform::ManualPointerSource finger;
    s.engine->SetPointerSource(&finger);
    s.Dock();
    s.Freeze();
    s.KillCrew();
    ASSERT_TRUE(s.RunUntil([] { return GameManager::mode() == Mode::KICK; }, 5));
    // In play, as a player sees it: the HUD with its pause button.
    GameManager::UI()->SwitchScreen(game::Screen::GAME_PLAY_PANEL);
    s.Frames(1);
    ASSERT_EQ(s.crowd().acceleration(), 0);
    platform::Vec2 at{540, 900};
    if (onButton) {
      const platform::Button* pause = game::PauseMenu::Instance->pauseBtn.Get();
      ASSERT_NE(pause, nullptr);
      ASSERT_TRUE(pause->gameObject().activeInHierarchy());
      Vec3 corners[4];
      pause->gameObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
      at = platform::Vec2(0.5f * (corners[0] + corners[2]));
    }
    finger.Down(at);
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.crowd().acceleration(), onButton ? 0.0f : s.crowd().deltaAcceleration);
  }
}

TEST(CrowdFinale, AWonLevelRaisesTheRecordAndTheLeaderDancesTheDanceOfTheRaisedLevel) {
  FinaleWorld s(FinaleWorld::CrewOf("World0") + 2);
  // Each won level reloads the scene, which reads the record back from the file.
  for (const auto& [level, dance] : {std::pair{1, "HipHop"}, std::pair{2, "Samba"}}) {
    SCOPED_TRACE(dance);
    if (level > 1) {
      s.engine->LoadSceneNow("Main");
      s.AddMembers(FinaleWorld::CrewOf("World0") + 2);
    }
    s.Dock();
    ASSERT_TRUE(s.RunUntil([&] { return s.Events("level_end").size() == static_cast<std::size_t>(level); }, 30));
    EXPECT_TRUE(s.Events("level_end").back()["success"].get<bool>());
    EXPECT_EQ(s.Events("level_end").back()["level"], level - 1);
    EXPECT_EQ(GameManager::PlayerData().level, level);
    EXPECT_EQ(s.Events("save").back()["level"], level);
    EXPECT_EQ(s.leader().animator->currentState(), dance);
    EXPECT_FLOAT_EQ(s.leader().transform().localPosition().y, 0.9f);
    const Vec3 turn = s.leader().transform().localEulerAngles();
    EXPECT_NEAR(turn.x, 0, 1e-3f);
    EXPECT_NEAR(std::remainder(turn.y + 30, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(turn.z, 0, 1e-3f);
  }
}

}  // namespace
