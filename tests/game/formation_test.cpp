// The formation on the grid: the fixed capture pattern, holes, knock-outs and their victims.

#include <gtest/gtest.h>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game_layers.h"
#include "platform/core/layers.h"
#include "support/crowd_scene.h"

using game::Human;
using game::Player;
using game::Tile;
using platform::Vec3;
using testsupport::CrowdScene;

namespace {

// Ten empty ordinary board tiles far ahead, out of reach of the crowd while the level has not
// started, so each test puts exactly the people it needs where it needs them.
nlohmann::json FarBoard() {
  nlohmann::json children = nlohmann::json::array();
  for (int i = 0; i < 10; ++i) {
    // The tiles stand at z 40, 43 and so on up to 67. Capture finds them by the names B0 to B9,
    // and zero humans keeps head counts under each test's control.
    children.push_back(CrowdScene::BoardTile("B" + std::to_string(i), 0, 40.0f + 3 * i, {{"noOfHumans", 0}, {"powerX", 0}}));
  }
  return children;
}

// An expected place in the formation. Rows count backwards from the root at (0, 0) and cells are
// 1.4 apart, so x is 1.4 times col and z is -1.4 times row: (2, -1) lies at (-1.4, -2.8).
struct Cell {
  int row, col;
  float x, z;
};

// The cells must be listed in joining order, as they are compared by index. A size mismatch
// returns from this helper before any index is used.
void ExpectCells(const Player& crowd, const std::vector<Cell>& cells) {
  ASSERT_EQ(crowd.tiles.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const Tile& t = *crowd.tiles[i];
    EXPECT_EQ(t.row, cells[i].row);
    EXPECT_EQ(t.col, cells[i].col);
    EXPECT_NEAR(t.transform().localPosition().x, cells[i].x, 1e-4f);
    EXPECT_NEAR(t.transform().localPosition().z, cells[i].z, 1e-4f);
    EXPECT_EQ(t.transform().localPosition().y, 0);
  }
}

// The `i`-th of a row of characters from the humans pool standing on `tile`, ready for a role.
Human* StandingOn(CrowdScene& s, Tile& tile, int i) {
  platform::SceneObject* obj = s.gm().GetHuman();
  // The pool can hand out null, so callers assert the result before using it.
  if (!obj) return nullptr;
  obj->transform().SetParent(&tile.transform(), false);
  // Spreads the characters along x from -0.3 in steps of 0.1, so even the tenth stands at 0.6,
  // near the tile's centre.
  obj->transform().SetLocalPosition({0.1f * i - 0.3f, 0.2f, 0});
  obj->SetActive(true);
  Human* h = obj->GetComponent<Human>();
  h->Init();
  return h;
}

// Attaches the tiles directly, without a contact, so they don't become marked as captured. A test
// that captures again must pass a `from` beyond the tiles it has used, and from + n may not exceed
// 10.
void Capture(CrowdScene& s, int n, int from = 0) {
  for (int i = from; i < from + n; ++i) s.crowd().AttachTile(s.tile("B" + std::to_string(i)), nullptr);
}

TEST(Formation, CapturesFillRowsBehindTheRootInTheFixedPattern) {
  CrowdScene s(FarBoard());
  Capture(s, 7);
  // Within a row the order is middle, left, right, and a row is filled before the next begins.
  // Seven captures plus the root fill two rows and start the third.
  ExpectCells(s.crowd(), {{0, 0, 0, 0},
                          {1, 0, 0, -1.4f},
                          {1, -1, -1.4f, -1.4f},
                          {1, 1, 1.4f, -1.4f},
                          {2, 0, 0, -2.8f},
                          {2, -1, -1.4f, -2.8f},
                          {2, 1, 1.4f, -2.8f},
                          {3, 0, 0, -4.2f}});
  const auto captures = s.Events("capture");
  ASSERT_EQ(captures.size(), 7u);
  EXPECT_EQ(captures[1]["row"], 1);
  EXPECT_EQ(captures[1]["col"], -1);
  EXPECT_EQ(captures[1]["tile"], "B1");
  for (const auto& t : s.crowd().tiles) EXPECT_EQ(t->gameObject().layer(), game::GameLayers::Tile);
}

TEST(Formation, NeighboursHideTheBordersTheyShare) {
  CrowdScene s(FarBoard());
  Capture(s, 3);
  const Player& crowd = s.crowd();
  // References are picked by joining order, which the fixed pattern turns into known cells.
  const Tile& root = *crowd.tiles[0];
  const Tile& back = *crowd.tiles[1];   // (1, 0)
  const Tile& left = *crowd.tiles[2];   // (1, -1)
  const Tile& right = *crowd.tiles[3];  // (1, 1)
  EXPECT_FALSE(root.BottomBorder()->activeSelf());
  EXPECT_TRUE(root.TopBorder()->activeSelf());
  EXPECT_FALSE(back.TopBorder()->activeSelf());
  EXPECT_FALSE(back.LeftBorder()->activeSelf());
  EXPECT_FALSE(back.RightBorder()->activeSelf());
  EXPECT_TRUE(back.BottomBorder()->activeSelf());
  EXPECT_FALSE(left.RightBorder()->activeSelf());
  EXPECT_TRUE(left.TopBorder()->activeSelf());  // nothing in front of (1, -1)
  EXPECT_FALSE(right.LeftBorder()->activeSelf());
}

TEST(Formation, AHoleIsRefilledNearestFirstAndThePatternThenResumes) {
  CrowdScene s(FarBoard());
  Capture(s, 4);  // up to (2, 0)
  Player& crowd = s.crowd();
  // The higher index goes first: each knock-out shortens the list, so removing index 2 first would
  // shift (2, 0) down to index 3.
  crowd.OnHitObstacle(*crowd.tiles[4]);  // (2, 0)
  crowd.OnHitObstacle(*crowd.tiles[2]);  // (1, -1): nearer the root
  EXPECT_EQ(s.LogCount("removed"), 2);
  // Starts at B5 because B0 to B3 are used. The three tiles take (1, -1), then (2, 0), then the
  // pattern's next free cell (2, -1), although (2, 0) was emptied first.
  Capture(s, 3, 5);
  const auto& tiles = crowd.tiles;
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(std::make_pair(tiles[3]->row, tiles[3]->col), std::make_pair(1, -1));
  EXPECT_EQ(std::make_pair(tiles[4]->row, tiles[4]->col), std::make_pair(2, 0));
  EXPECT_EQ(std::make_pair(tiles[5]->row, tiles[5]->col), std::make_pair(2, -1));
  EXPECT_NEAR(tiles[5]->transform().localPosition().x, -1.4f, 1e-4f);
  EXPECT_TRUE(crowd.obstacleHitTiles.empty());
}

TEST(Formation, HolesAtTheSameDistanceGoInTheOrderTheyWereMade) {
  CrowdScene s(FarBoard());
  Capture(s, 3);
  Player& crowd = s.crowd();
  // Both references are taken before the first hit, since the list's indices change with it.
  Tile& right = *crowd.tiles[3];
  Tile& left = *crowd.tiles[2];
  crowd.OnHitObstacle(right);
  crowd.OnHitObstacle(left);
  Capture(s, 1, 3);
  // Both holes are equally far from the root, so the one made first, on the right, is filled
  // first.
  EXPECT_EQ(crowd.tiles.back()->col, 1);
}

TEST(Formation, WhatAHitKnocksOut) {
  struct Case {
    const char* name;
    int captures;
    int hitIndex;          // which formation tile the obstacle hits
    bool advancedHit;      // the hit tile is advanced
    int expectedSize;      // formation size after the hit
    const char* goneName;  // the tile knocked out, "" for none
  };
  // With two captures, index 2 is B1. If that tile is advanced it stays, and the first ordinary
  // tile in joining order goes instead, which is the root. A root standing alone survives its hit.
  const Case cases[] = {
      {"root alone is never reduced", 0, 0, false, 1, ""},
      {"an ordinary tile goes itself", 2, 2, false, 2, "B1"},
      {"an advanced tile gives up the first ordinary one", 2, 2, true, 2, "RootTile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrowdScene s(FarBoard());
    Capture(s, c.captures);
    Player& crowd = s.crowd();
    Tile& hit = *crowd.tiles[c.hitIndex];
    hit.advancedTile = c.advancedHit;
    crowd.OnHitObstacle(hit);
    EXPECT_EQ(static_cast<int>(crowd.tiles.size()), c.expectedSize);
    for (const auto& t : crowd.tiles) EXPECT_NE(t->gameObject().name(), c.goneName);
    if (*c.goneName) {
      ASSERT_EQ(s.Events("knockout").size(), 1u);
      Tile* gone = nullptr;
      // The tile has left the crowd's list but still exists, so it has to be searched for in the
      // whole scene.
      for (Tile* t : s.engine->FindObjectsOfType<Tile>()) {
        if (t->gameObject().name() == c.goneName) gone = t;
      }
      ASSERT_NE(gone, nullptr);
      EXPECT_EQ(gone->transform().parent(), crowd.world.Get());  // it scrolls away with the level
      EXPECT_EQ(gone->gameObject().layer(), platform::Layers::Default);
    } else {
      EXPECT_TRUE(s.Events("knockout").empty());
    }
  }
}

TEST(Formation, VictimsBeyondFiveAreRescuedFourAtATime) {
  struct Case {
    int victims, lost, rescued;
  };
  // Up to five victims are all lost. From six on four are saved, however many there are: 6 leaves
  // 2 lost, and 10 leaves 6 lost.
  for (const Case c : {Case{5, 5, 0}, Case{6, 2, 4}, Case{10, 6, 4}}) {
    SCOPED_TRACE(c.victims);
    CrowdScene s(FarBoard());
    Capture(s, 3);
    Player& crowd = s.crowd();
    Tile& doomed = *crowd.tiles[1];  // (1, 0)
    // Crowd members standing on the doomed tile.
    std::vector<Human*> members;
    for (int i = 0; i < c.victims; ++i) {
      Human* h = StandingOn(s, doomed, i);
      ASSERT_NE(h, nullptr);
      h->ChangeToPlayer();
      // Registered by hand because there was no join; without this entry the character wouldn't
      // count as a crowd member to lose or rescue.
      crowd.playerCharacters.emplace_back(h);
      members.push_back(h);
    }
    crowd.OnHitObstacle(doomed);
    const auto knockouts = s.Events("knockout");
    ASSERT_EQ(knockouts.size(), 1u);
    EXPECT_EQ(knockouts[0]["lost"], c.lost);
    EXPECT_EQ(knockouts[0]["rescued"], c.rescued);
    EXPECT_EQ(static_cast<int>(crowd.playerCharacters.size()), c.victims - c.lost);
    EXPECT_EQ(crowd.playerCountTxt->text(), std::to_string(c.victims - c.lost));
    EXPECT_EQ(s.LogCount("humans count: " + std::to_string(c.lost)), 1);
    int riding = 0;
    for (Human* h : members) {
      // The parent tells the two groups apart. Lost members stay on the doomed tile and take the
      // enemy colour, while rescued ones have been moved to another tile.
      if (h->transform().parent() == &doomed.transform()) {
        ++riding;
        EXPECT_EQ(h->skin->material().color(), game::GameManager::EnemyColor());
      } else {
        // Rescued onto another formation tile, never the root.
        EXPECT_NE(h->transform().parent(), &crowd.tiles[0]->transform());
      }
    }
    EXPECT_EQ(riding, c.lost);
  }
}

TEST(Formation, EverySecondCaptureWakesTwoTiles) {
  CrowdScene s(FarBoard());
  // Counts the tiles that are awake and not yet marked captured, so a rise means that new ones
  // were woken.
  auto activeCount = [&] {
    int n = 0;
    for (const auto& t : s.gm().tiles) n += t->activated() && !t->Captured();
    return n;
  };
  // Attaching does not mark a tile captured (its contact does), so B0.. stay counted here.
  const int before = activeCount();
  Capture(s, 1);
  EXPECT_EQ(activeCount(), before);
  Capture(s, 1, 1);
  // The second capture wakes two at once; the first woke none, so waking goes by pairs of
  // captures.
  EXPECT_EQ(activeCount(), before + 2);
}

TEST(Formation, ALeaderWhoseTileIsKnockedOutStepsOntoTheNearestTileLeft) {
  CrowdScene s(FarBoard());
  Capture(s, 3);  // (1, 0), (1, -1), (1, 1) behind the root
  Player& crowd = s.crowd();
  Tile& root = *crowd.tiles[0];
  // The root can be knocked out here because other tiles remain.
  crowd.OnHitObstacle(root);
  // Twenty frames, a third of a second, let the leader finish its move before its position is
  // read.
  s.Frames(20);
  const Vec3 at = crowd.playerCharacter->transform().localPosition();
  // The tile at (1, 0) is 1.4 away from the lost root, while the two beside it are about 1.98
  // away.
  EXPECT_NEAR(at.x, 0, 1e-4f);
  EXPECT_NEAR(at.z, -1.4f, 1e-4f);
  // And the tile the ship will dock against is that front row's middle one.
  ASSERT_NE(crowd.FrontTile(), nullptr);
  EXPECT_EQ(crowd.FrontTile()->row, 1);
  EXPECT_EQ(crowd.FrontTile()->col, 0);
}

TEST(Formation, AnEnemyInsideTheKnockOutBoxIsNeitherLostNorRescuedIntoTheCrowd) {
  CrowdScene s(FarBoard());
  Capture(s, 3);
  Player& crowd = s.crowd();
  Tile& doomed = *crowd.tiles[1];
  // Enough enemies that counting them as victims would rescue four onto the formation.
  std::vector<Human*> enemies;
  // Six crowd members would give two lost and four rescued, so a count that included enemies would
  // show up in both numbers below.
  for (int i = 0; i < 6; ++i) {
    Human* h = StandingOn(s, doomed, i);
    ASSERT_NE(h, nullptr);
    h->IsEnemy(true);
    enemies.push_back(h);
  }
  crowd.OnHitObstacle(doomed);
  const auto knockouts = s.Events("knockout");
  ASSERT_EQ(knockouts.size(), 1u);
  EXPECT_EQ(knockouts[0]["lost"], 0);
  EXPECT_EQ(knockouts[0]["rescued"], 0);
  for (const Human* h : enemies) {
    EXPECT_TRUE(h->IsEnemy());
    EXPECT_FALSE(h->IsPlayer());
    // They stay on the knocked-out tile with their role unchanged, so they leave the formation
    // together with it.
    EXPECT_EQ(h->transform().parent(), &doomed.transform());
  }
}

}  // namespace
