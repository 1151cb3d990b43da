// The pirate ship's crew: the reveal, the pairing of crew and crowd, the kills counted down to the
// hand-over to the kick, and stopping the crew when the crowd has lost.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "platform/physics/collider.h"
#include "support/crowd_scene.h"
#include "support/ship_world.h"

using game::GameManager;
using game::Human;
using game::Ship;
using platform::Ref;
using platform::Rgba;
using platform::Vec3;
using testsupport::CrowdMembers;
using testsupport::CrowdScene;
using testsupport::ShipWorld;

namespace {

// The crew as World0 places it; the second stands nearest the crowd.
const std::vector<Vec3> kShippedCrew = {{-1.2f, 5.23f, -8.987f}, {0, 5.23f, -9.087f},    {1.2f, 5.23f, -8.987f},
                                        {-0.6f, 5.23f, -8.287f}, {0.6f, 5.23f, -8.287f}, {-1.2f, 5.23f, -7.687f}};
// Index into the list above: its z of -9.087 is the lowest of the six, ahead of the -8.987 on
// either side. Reordering or moving the crew means updating this too.
constexpr std::size_t kShippedFront = 1;

// Takes the first n places in list order; n must not exceed the six that are listed.
std::vector<Vec3> FirstCrew(int n) { return {kShippedCrew.begin(), kShippedCrew.begin() + n}; }

Ship& TheShip() { return *GameManager::Ship(); }

// The kill contact of the fight: the member runs into the crew member and both die.
void Clash(Human& member, Human& crewMember) {
  // Calls the trigger handler directly, so a kill happens at once and between a chosen pair, with
  // no physics or walking involved. The crew member must carry a collider, as the pointer is
  // dereferenced unchecked.
  member.OnTriggerEnter(*crewMember.gameObject().GetComponent<platform::Collider>());
}

// Compares each channel with a small tolerance, because blended colours carry rounding error.
void ExpectColorNear(const Rgba& actual, const Rgba& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Runs the whole life of the crew with one member and with six. With one, the first kill is also
// the last, so there is no step in between.
TEST(ShipFight, TheLabelCountsTheCrewUpThenDownAndOnlyTheLastKillHandsOverToTheKick) {
  for (int n : {1, 6}) {
    SCOPED_TRACE(n);
    CrowdScene s(ShipWorld(0, FirstCrew(n)));
    Ship& ship = TheShip();
    // A copy, so that the pairing by index below does not depend on what the ship does to its own
    // list as crew members die.
    const std::vector<Ref<Human>> crew = ship.enemies;
    ASSERT_EQ(crew.size(), static_cast<std::size_t>(n));
    const platform::Text& label = *ship.enemyCountTxt;

    ship.SpawnEnemies();
    std::vector<std::string> shown;
    // Starts from the text shown before the reveal, so only changes are recorded. For six members
    // the list must be exactly "1" to "6": a skipped, repeated or backward step fails.
    std::string last = label.text();
    for (int frame = 0; frame < 18 * n + 30; ++frame) {
      s.Frames(1);
      if (label.text() != last) shown.push_back(last = label.text());
    }
    std::vector<std::string> upwards;
    for (int i = 1; i <= n; ++i) upwards.push_back(std::to_string(i));
    EXPECT_EQ(shown, upwards);

    const std::vector<Ref<Human>> members = CrowdMembers(s, n);
    // No approach is run here, so the mode it would have set is set by hand before the fight
    // starts.
    GameManager::mode(GameManager::Mode::ATTACK);
    ship.Attack(members);
    EXPECT_EQ(label.text(), std::to_string(n));

    const Rgba from = GameManager::ShipEnemyColor();
    const Rgba to = GameManager::PlayerBorderColor();
    // Without any border the colour loop below would pass without checking anything.
    ASSERT_FALSE(ship.borders.empty());
    const Human& leader = *s.crowd().playerCharacter;
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      Clash(*members[static_cast<std::size_t>(k - 1)], *crew[static_cast<std::size_t>(k - 1)]);
      EXPECT_EQ(label.text(), std::to_string(n - k));
      // The share of the crew that is dead: the third kill of six gives 0.5, a colour halfway
      // between the crew's and the player's.
      const float t = static_cast<float>(k) / static_cast<float>(n);
      for (const Ref<platform::Renderer>& border : ship.borders) {
        const Rgba color = border->material().color();
        if (k < n) {
          ExpectColorNear(color, {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                                  from.a + (to.a - from.a) * t});
        } else {
          // The last kill must land on the player's colour exactly, so no tolerance is allowed.
          EXPECT_EQ(color, to);
        }
      }
      EXPECT_EQ(ship.arrow->activeSelf(), k < n);
      s.Frames(30);  // long enough for the leader's walk to the kick spot
      // Checked after every kill, so a hand-over that comes too early is caught as well as one
      // that never comes.
      EXPECT_EQ(GameManager::mode(), k < n ? GameManager::Mode::ATTACK : GameManager::Mode::MERGE);
    }
    EXPECT_LT(glm::distance(leader.transform().position(), ship.KickSpot()->position()), 1e-3f);
  }
}

// The rest of the crew choose their targets at random, so several seeds are tried and only
// membership in the permitted group is checked.
TEST(ShipFight, TheFrontEnemyChasesTheLeaderAndTheRestChaseMembersButNeverTheLastListed) {
  for (int count : {1, 2, 3, 5}) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << count << " members, seed " << seed);
      CrowdScene s(ShipWorld(0, kShippedCrew), seed);
      Ship& ship = TheShip();
      const std::vector<Ref<Human>> members = CrowdMembers(s, count);
      ship.Attack(members);

      Human& leader = *s.crowd().playerCharacter;
      Human& front = *ship.enemies[kShippedFront];
      EXPECT_EQ(front.target.Get(), &leader.transform());
      EXPECT_EQ(leader.target.Get(), &front.transform());
      // The number of members that may be chased, counted from the start of the list: five members
      // allow the first four. A lone member is the exception, since leaving it out would leave
      // nobody to chase.
      const std::size_t chosen = count == 1 ? 1 : static_cast<std::size_t>(count - 1);
      for (std::size_t i = 0; i < ship.enemies.size(); ++i) {
        if (i == kShippedFront) continue;
        const platform::Transform* chased = ship.enemies[i]->target.Get();
        bool allowed = false;
        // Compares transform addresses, so the target must be one of the permitted members itself
        // and not merely something standing in the same place.
        for (std::size_t m = 0; m < chosen; ++m) allowed = allowed || chased == &members[m]->transform();
        EXPECT_TRUE(allowed) << "crew member " << i;
      }
      for (const Ref<Human>& member : members) EXPECT_EQ(member->target.Get(), &leader.transform());
    }
  }
}

// The nearest is the one with the lowest z. In the tie, indices 1 and 2 both stand at -9 and the
// earlier one is expected.
TEST(ShipFight, TheFrontEnemyIsTheNearestToTheCrowdAndTheFirstListedAmongEquals) {
  struct Case {
    const char* name;
    std::vector<Vec3> crew;
    std::size_t front;
  };
  const Case cases[] = {
      {"nearest in the middle of the list", {{-1.2f, 5.23f, -8}, {0, 5.23f, -8.5f}, {1.2f, 5.23f, -9.5f}, {0.6f, 5.23f, -9}}, 2},
      {"two equally near", {{-1.2f, 5.23f, -8}, {0, 5.23f, -9}, {1.2f, 5.23f, -9}, {0.6f, 5.23f, -8.5f}}, 1},
      {"all in one row", {{-1.2f, 5.23f, -9}, {0, 5.23f, -9}, {1.2f, 5.23f, -9}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrowdScene s(ShipWorld(0, c.crew));
    Ship& ship = TheShip();
    ship.Attack(CrowdMembers(s, 3));
    const platform::Transform& leader = s.crowd().playerCharacter->transform();
    for (std::size_t i = 0; i < ship.enemies.size(); ++i) {
      // Comparing the two conditions checks both directions at once: the front member must chase
      // the leader, and no other crew member may.
      EXPECT_EQ(ship.enemies[i]->target.Get() == &leader, i == c.front) << "crew member " << i;
    }
  }
}

// The living state is checked first, so that the later checks prove a change and not a state that
// was there all along.
TEST(ShipFight, StoppingTheCrewStopsTheLivingAndSkipsTheDead) {
  CrowdScene s(ShipWorld(0, kShippedCrew));
  Ship& ship = TheShip();
  const std::vector<Ref<Human>> members = CrowdMembers(s, 3);
  GameManager::mode(GameManager::Mode::ATTACK);
  ship.Attack(members);
  for (const Ref<Human>& member : ship.enemies) {
    EXPECT_NE(member->target.Get(), nullptr);
    EXPECT_FALSE(member->agent->isStopped());
  }
  Clash(*members[0], *ship.enemies[0]);
  // Together with the kill before it, this leaves gaps at the start and in the middle of the list,
  // so stopping has to go on past an empty entry.
  Clash(*members[1], *ship.enemies[3]);
  s.Frames(1);
  // The dead keep their slots as empty references, which is why indices 0 and 3 still mean the
  // same crew members.
  ASSERT_FALSE(ship.enemies[0]);
  ASSERT_FALSE(ship.enemies[3]);

  ship.StopAllEnemies();
  int living = 0;
  for (const Ref<Human>& member : ship.enemies) {
    if (!member) continue;
    ++living;
    EXPECT_EQ(member->target.Get(), nullptr);
    EXPECT_TRUE(member->agent->isStopped());
  }
  // Six less the two killed. The count also shows that the loop really examined someone.
  EXPECT_EQ(living, 4);
}

TEST(ShipFight, ARevealCutShortHidesTheRestUntilTheFightBringsThemOnDeckAndTheFightCanBeWon) {
  CrowdScene s(ShipWorld(0, kShippedCrew));
  Ship& ship = TheShip();
  const std::vector<Ref<Human>> crew = ship.enemies;
  ship.SpawnEnemies();
  s.Frames(40);  // two members out, the third waiting at the boss
  ship.StopEnemiesSpawn();
  s.Frames(60);
  EXPECT_EQ(ship.enemyCountTxt->text(), "2");
  // Another full second has passed since the stop, so a reveal that was still running would have
  // brought out more than the first two.
  for (std::size_t i = 0; i < crew.size(); ++i) EXPECT_EQ(crew[i]->gameObject().activeSelf(), i < 2) << i;

  const std::vector<Ref<Human>> members = CrowdMembers(s, 6);
  GameManager::mode(GameManager::Mode::ATTACK);
  ship.Attack(members);
  // Attacking raises the count from 2 to 6: the members still hidden have to be fought as well, or
  // the last kill would never be reached.
  EXPECT_EQ(ship.enemyCountTxt->text(), "6");
  for (std::size_t i = 0; i < crew.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(crew[i]->gameObject().activeInHierarchy());
    const Vec3 at = crew[i]->transform().localPosition();
    // Only x and z are compared with the shipped places, with a little slack; the height is left
    // unchecked.
    EXPECT_NEAR(at.x, kShippedCrew[i].x, 0.05f);
    EXPECT_NEAR(at.z, kShippedCrew[i].z, 0.05f);
  }

  // All six kills fall between two frames, so each must be counted separately for the label to
  // reach 0 and the kick to follow.
  for (std::size_t i = 0; i < crew.size(); ++i) Clash(*members[i], *crew[i]);
  s.Frames(30);
  EXPECT_EQ(ship.enemyCountTxt->text(), "0");
  EXPECT_EQ(GameManager::mode(), GameManager::Mode::MERGE);
}

}  // namespace
