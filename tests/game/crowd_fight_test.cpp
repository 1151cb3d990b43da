// The fight on the ship: kill contacts pairing one crowd member with one enemy, the jewels each
// lost member drops, and how the fight fails the level.

#include <gtest/gtest.h>

#include "game/crowd/human.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "game/ui/base_screen.h"
#include "game/ui/ui_manager.h"
#include "platform/physics/rigid_body.h"
#include "support/finale_world.h"

using game::GameManager;
using game::Human;
using platform::Ref;
using platform::Vec3;
using testsupport::FinaleWorld;

namespace {

// The coin counter shows whole coins with four digits.
std::string CounterText(float coins) {
  const std::string digits = std::to_string(static_cast<int>(coins));
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

std::vector<bool> LevelEnds(const FinaleWorld& s) {
  std::vector<bool> out;
  for (const auto& e : s.Events("level_end")) out.push_back(e["success"].get<bool>());
  return out;
}

TEST(ShipFight, AKillTakesOneMemberAndOneEnemyWithTheirEffectsAndTracesBoth) {
  FinaleWorld s(3);
  s.Dock();
  s.Freeze();
  const std::size_t crew = s.Crew().size();
  Human& member = *s.Members()[1];
  Human& enemy = *s.Crew()[0];
  const Ref<Human> memberRef(&member);
  const Ref<Human> enemyRef(&enemy);
  const Vec3 memberAt = member.transform().position();
  const Vec3 enemyAt = enemy.transform().position();
  game::ParticleObjectPool& fx = *GameManager::FxPool();
  const std::size_t fxWaiting = fx.pool.size();

  FinaleWorld::Touch(member, enemy);
  EXPECT_TRUE(member.hit);
  EXPECT_TRUE(enemy.hit);
  ASSERT_EQ(fx.pool.size(), fxWaiting - 2);
  // The fiery one where the member stood, the plain one where the enemy stood; both small.
  const platform::ParticleSystem* atMember = nullptr;
  const platform::ParticleSystem* atEnemy = nullptr;
  for (game::PooledParticle* p : s.engine->FindObjectsOfType<game::PooledParticle>()) {
    EXPECT_NEAR(p->transform().localScale().x, p->originalScale.x * 0.4f, 1e-5f);
    if (glm::distance(p->transform().position(), memberAt) < 1e-4f)
      atMember = p->gameObject().GetComponent<platform::ParticleSystem>();
    if (glm::distance(p->transform().position(), enemyAt) < 1e-4f)
      atEnemy = p->gameObject().GetComponent<platform::ParticleSystem>();
  }
  ASSERT_TRUE(atMember && atEnemy && atMember != atEnemy);
  EXPECT_EQ(atMember->startColorMode(), platform::ParticleColorMode::RandomBetweenTwoColors);
  EXPECT_EQ(atMember->startColor(), (platform::Rgba{1, 92 / 255.0f, 0, 1}));
  EXPECT_EQ(atMember->startColorMax(), (platform::Rgba{253 / 255.0f, 199 / 255.0f, 0, 1}));
  EXPECT_TRUE(atMember->isEmitting() && atEnemy->isEmitting());

  EXPECT_EQ(s.Members().size(), 2u);
  EXPECT_EQ(s.crowd().playerCountTxt->text(), "2");
  EXPECT_EQ(s.ship().noOfEnemiesKilled, 1);
  ASSERT_EQ(s.Events("member_killed").size(), 1u);
  EXPECT_EQ(s.Events("member_killed")[0]["members"], 2);
  ASSERT_EQ(s.Events("enemy_killed").size(), 1u);
  EXPECT_EQ(s.Events("enemy_killed")[0]["killed"], 1);
  EXPECT_EQ(s.Events("enemy_killed")[0]["crew"], crew);
  // The enemy's death is told first: a last enemy starts the finale before a last member fails it.
  std::vector<std::string> order;
  for (const auto& line : s.trace) {
    if (line["event"] == "enemy_killed" || line["event"] == "member_killed") order.push_back(line["event"]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"enemy_killed", "member_killed"}));

  // Both still answer until the frame ends; then both are gone.
  EXPECT_TRUE(memberRef && enemyRef);
  s.Frames(1);
  EXPECT_FALSE(memberRef);
  EXPECT_FALSE(enemyRef);
  EXPECT_EQ(s.Crew().size(), crew - 1);
  EXPECT_TRUE(LevelEnds(s).empty());
}

TEST(ShipFight, AContactKillsOnlyWhenAFreshMemberMeetsAFreshEnemy) {
  FinaleWorld s(2);
  s.Dock();
  s.Freeze();
  Human& first = *s.Members()[0];
  Human& second = *s.Members()[1];
  Human& a = *s.Crew()[0];
  Human& b = *s.Crew()[1];
  Human& c = *s.Crew()[2];

  // The leader never kills, and an enemy's own side of a contact does nothing.
  FinaleWorld::Touch(s.leader(), a);
  FinaleWorld::Touch(a, first);
  // Two enemies in one physics step: only the first dies, the second is left untouched.
  FinaleWorld::Touch(first, b);
  FinaleWorld::Touch(first, c);
  // Nor can a fresh member reuse an enemy already spent.
  FinaleWorld::Touch(second, b);

  EXPECT_FALSE(a.hit);
  EXPECT_FALSE(c.hit);
  EXPECT_FALSE(second.hit);
  EXPECT_EQ(s.Events("member_killed").size(), 1u);
  EXPECT_EQ(s.Events("enemy_killed").size(), 1u);
  EXPECT_EQ(s.Members().size(), 1u);
  s.Frames(1);
  EXPECT_EQ(s.Members(), std::vector<Human*>{&second});
}

TEST(ShipFight, EachKilledMemberThrowsTwoJewelsWithOneImpulseAndEachLandsOneCoin) {
  FinaleWorld s(3);
  s.Dock();
  s.Freeze();
  game::DefaultObjectPool& pool = *GameManager::JewelPool();
  const std::size_t waiting = pool.queue.size();
  const float coinsBefore = GameManager::PlayerData().coins;

  for (int kill = 0; kill < 2; ++kill) {
    SCOPED_TRACE(kill);
    Human& member = *s.Members()[0];
    const Vec3 at = member.transform().position();
    const std::size_t coinEvents = s.Events("coins").size();
    FinaleWorld::Touch(member, *s.Crew()[0]);
    std::vector<game::Jewel*> jewels = s.JewelsOut();
    ASSERT_EQ(jewels.size(), 2u);
    EXPECT_EQ(pool.queue.size(), waiting - 2);
    for (const game::Jewel* jewel : jewels) {
      const Vec3 p = jewel->transform().position();
      EXPECT_LE(std::abs(p.x - at.x), 0.3f);
      EXPECT_FLOAT_EQ(p.y, at.y);
      EXPECT_FLOAT_EQ(p.z, at.z);
      EXPECT_FALSE(jewel->rb->isKinematic());
    }
    s.Frames(1);
    // One impulse for both: the same velocity, thrown up and forward alike.
    const Vec3 v0 = jewels[0]->rb->velocity();
    const Vec3 v1 = jewels[1]->rb->velocity();
    EXPECT_NEAR(glm::distance(v0, v1), 0, 1e-4f);
    EXPECT_GT(v0.z, 0);
    EXPECT_GT(v0.y, 0);

    // 1.5 s to land, 0.3 s to fly to the counter: a coin each at 1.8 s after the kill.
    s.Frames(106);  // 107 frames: just short of 1.8 s
    EXPECT_EQ(s.Events("coins").size(), coinEvents);
    s.Frames(2);
    const auto coins = s.Events("coins");
    ASSERT_EQ(coins.size(), coinEvents + 2);
    const float total = coinsBefore + 2 * static_cast<float>(kill);
    EXPECT_EQ(coins[coinEvents]["total"], total + 1);
    EXPECT_EQ(coins[coinEvents + 1]["total"], total + 2);
    EXPECT_EQ(GameManager::PlayerData().coins, total + 2);
    EXPECT_EQ(GameManager::UI()->coinsTxt->text(), CounterText(total + 2));
    EXPECT_TRUE(s.JewelsOut().empty());
    EXPECT_EQ(pool.queue.size(), waiting);
  }
}

TEST(ShipFight, TheLevelFailsOnceWhenTheCrowdRunsOutOfMembersAndTheFailureStands) {
  const int crew = FinaleWorld::CrewOf("World0");
  struct Case {
    const char* name;
    int members;
    std::vector<bool> ends;      // the level's ends over the next seconds
    GameManager::Mode lastMode;  // the furthest the level gets
  };
  using Mode = GameManager::Mode;
  const Case cases[] = {
      {"the leader alone reaches the ship", 0, {false}, Mode::ATTACK},
      {"fewer members than crew", crew - 2, {false}, Mode::ATTACK},
      // The last enemy's death comes first and starts the finale, which finds nobody to merge;
      // the member's death fails the level.
      {"the last member and the last enemy kill each other", crew, {false}, Mode::MERGE},
      {"one member outlives the crew", crew + 1, {true}, Mode::KICK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinaleWorld s(c.members);
    s.Dock();
    s.Freeze();
    s.KillCrew();
    s.RunUntil([] { return false; }, 12);
    EXPECT_EQ(LevelEnds(s), c.ends);
    EXPECT_EQ(GameManager::mode(), c.lastMode);
    if (c.ends.back()) continue;
    EXPECT_EQ(GameManager::UI()->VisibleScreen()->Screen(), game::Screen::LEVEL_FAILED_PANEL);
    EXPECT_FALSE(s.crowd().arrow->gameObject().activeSelf());
    for (Human* enemy : s.Crew()) EXPECT_EQ(enemy->target.Get(), nullptr);
  }
}

TEST(ShipFight, AFightLeftToItselfPairsEveryLossAndEndsTheLevelOnce) {
  const int crew = FinaleWorld::CrewOf("World0");
  for (const int members : {crew - 3, crew, crew + 4}) {
    SCOPED_TRACE(members);
    FinaleWorld s(members);
    s.Dock();
    s.RunUntil([&] { return !s.Events("level_end").empty(); }, 30);
    s.Frames(60 * 5);  // every jewel lands meanwhile
    const int kills = std::min(members, crew);
    const bool won = members > crew;
    EXPECT_EQ(s.Events("member_killed").size(), static_cast<std::size_t>(kills));
    EXPECT_EQ(s.Events("enemy_killed").size(), static_cast<std::size_t>(kills));
    EXPECT_EQ(LevelEnds(s), std::vector<bool>{won});
    // Two coins per lost member; a won level adds the boss's five, which land after the win's
    // save and are saved again once the last one is in. A lost level saves nothing.
    EXPECT_EQ(GameManager::PlayerData().coins, 2 * kills + (won ? 5 : 0));
    const auto saves = s.Events("save");
    ASSERT_EQ(saves.size(), won ? 2u : 0u);
    if (won) {
      EXPECT_EQ(saves[0]["coins"], 2 * kills);
      EXPECT_EQ(saves[1]["coins"], 2 * kills + 5);
    }
  }
}

TEST(ShipFight, ACrewStandingStillIsSweptUpByTheLeaderOneKillAfterAnother) {
  // Crew whose chased members died stand where they are; the crowd must still reach them all.
  const int crew = FinaleWorld::CrewOf("World0");
  FinaleWorld s(crew + 4);
  s.Dock();
  s.ship().StopAllEnemies();
  EXPECT_TRUE(s.RunUntil([&] { return !s.Events("level_end").empty(); }, 60)) << s.Events("enemy_killed").size() << " killed";
  EXPECT_EQ(LevelEnds(s), std::vector<bool>{true});
}

TEST(ShipFight, AFightWhoseFightersCannotReachEachOtherIsSettledByTheRules) {
  // No agent moves anyone, as for a crowd left on tiles the mesh no longer joins to the deck:
  // after a few seconds without a kill every fighter walks straight at its nearest opponent.
  const int crew = FinaleWorld::CrewOf("World0");
  FinaleWorld s(crew + 2);
  s.Dock();
  for (Human* h : s.Crew()) h->EnableAgent(false);
  for (Human* h : s.Members()) h->EnableAgent(false);
  s.Frames(60 * 2);
  EXPECT_TRUE(s.Events("enemy_killed").empty());
  EXPECT_TRUE(s.RunUntil([&] { return !s.Events("level_end").empty(); }, 20));
  EXPECT_EQ(s.Events("enemy_killed").size(), static_cast<std::size_t>(crew));
  EXPECT_EQ(LevelEnds(s), std::vector<bool>{true});
}

}  // namespace
