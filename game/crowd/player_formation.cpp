// The formation on the grid: where a captured tile goes, and what a hit tile takes with it.

#include <algorithm>
#include <cmath>

#include "game/audio/game_audio.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game_layers.h"
#include "game/ui/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Vec3;

namespace {

// Distance between the centres of neighbouring cells. KeepLeaderOnFormation also takes half of it
// as the leader's allowed offset.
constexpr float kCell = 1.4f;

void Hide(platform::SceneObject* border) {
  if (border) border->SetActive(false);
}

void RebuildNavMesh() {
  if (GameManager* gm = GameManager::Instance.Get()) gm->UpdateNavMesh();
}

}  // namespace

// Returns null for a cell that was never filled or has been knocked out; CellPosition accepts that
// null.
Tile* Player::FindTile(int row, int col) const {
  for (const platform::Ref<Tile>& ref : tiles) {
    if (ref && ref->row == row && ref->col == col) return ref.Get();
  }
  return nullptr;
}

// Picks the tile with the greatest local z and, among level ones, the one nearest the centre line:
// of x = -1.4, 0 and 1.4 in the same row, the tile at 0 wins.
Tile* Player::FrontTile() const {
  Tile* front = nullptr;
  Vec3 best(0);
  for (const platform::Ref<Tile>& ref : tiles) {
    if (!ref) continue;
    const Vec3 p = ref->transform().localPosition();
    // The 0.001 margin keeps rounding differences in z from making one tile of a row count as
    // ahead of another.
    const bool ahead = !front || p.z > best.z + 1e-3f;
    const bool level = front && std::abs(p.z - best.z) <= 1e-3f;
    if (ahead || (level && std::abs(p.x) < std::abs(best.x))) {
      front = ref.Get();
      best = p;
    }
  }
  return front;
}

// Distances are measured from the first tile in the list, or from the crowd's origin if there is
// none. Of two equally near holes the one recorded earlier wins, because the comparison is strict.
std::optional<TileLocation> Player::FindNearestMissingTile() const {
  if (obstacleHitTiles.empty()) return std::nullopt;
  const Vec3 origin = !tiles.empty() && tiles.front() ? tiles.front()->transform().localPosition() : Vec3(0);
  const TileLocation* best = &obstacleHitTiles.front();
  float bestDistance = glm::distance(origin, best->position);
  for (const TileLocation& hole : obstacleHitTiles) {
    const float d = glm::distance(origin, hole.position);
    if (d < bestDistance) {
      best = &hole;
      bestDistance = d;
    }
  }
  return *best;
}

// Takes only x and z from the reference and sets y to 0, which keeps new cells on one plane. From
// a reference at (0, 0, -1.4), a step of 1.4 in x gives (1.4, 0, -1.4). Without a reference the
// step counts from the crowd's origin.
Vec3 Player::CellPosition(const Tile* reference, Vec3 step) const {
  const Vec3 base = reference ? reference->transform().localPosition() : Vec3(0);
  return {base.x + step.x, 0, base.z + step.z};
}

// Called by Tile::OnTriggerEnter on capture. A hole left by a knockout is filled first; only when
// there is none does the formation grow by a new cell. Row and col must be set before
// MergeBorders, which finds the neighbours by them.
void Player::AttachTile(Tile& newTile, Tile* /*playerTile*/) {
  // Subscribed before the enemy check, because an enemy tile reports through this same event the
  // crowd tile that ran into it.
  newTile.obstacleHitEvent.AddListener([self = platform::Ref<Player>(this)](Tile& hit) {
    if (self) self->OnHitObstacle(hit);
  });
  if (newTile.IsEnemyTile()) return;

  tileCaptureCount += 1;
  GameManager* gm = GameManager::Instance.Get();
  // Every second capture opens further tiles; captures that fill a hole count too.
  if (gm && static_cast<long>(tileCaptureCount) % 2 == 0) gm->ActivateNextTile(2);

  platform::Transform& t = newTile.transform();
  t.SetParent(&transform(), true);

  if (const std::optional<TileLocation> hole = FindNearestMissingTile()) {
    newTile.row = hole->row;
    newTile.col = hole->col;
    t.SetLocalPosition(hole->position);
    // FindNearestMissingTile returned a copy, so the record is looked up again by value to be
    // erased. The loop must stop there, since erasing invalidates the iterator.
    for (auto it = obstacleHitTiles.begin(); it != obstacleHitTiles.end(); ++it) {
      if (it->row == hole->row && it->col == hole->col && it->position == hole->position) {
        obstacleHitTiles.erase(it);
        break;
      }
    }
    RebuildNavMesh();
  } else {
    // Without a hole, cells are added in the cycle left, right, next row. Starting at LEFT with
    // the root at the origin in row 0, the tiles land at x = -1.4, then x = 1.4, then z = -1.4 as
    // column 0 of row 1.
    switch (tilePosition) {
      case TilePosition::LEFT:
        currentCol = -1;
        t.SetLocalPosition(CellPosition(FindTile(currentRow, 0), {-kCell, 0, 0}));
        tilePosition = TilePosition::RIGHT;
        break;
      case TilePosition::RIGHT:
        // LEFT left the column at -1, so this makes it 1 and the reference tile is the one in
        // column 0.
        currentCol = std::abs(currentCol);
        t.SetLocalPosition(CellPosition(FindTile(currentRow, currentCol - 1), {kCell, 0, 0}));
        tilePosition = TilePosition::TOP;
        break;
      case TilePosition::TOP:
        currentCol = 0;
        // The reference is still the current row's centre tile, so currentRow may be raised only
        // after this lookup.
        t.SetLocalPosition(CellPosition(FindTile(currentRow, 0), {0, 0, -kCell}));
        tilePosition = TilePosition::LEFT;
        currentRow += 1;
        break;
    }
    newTile.row = currentRow;
    newTile.col = currentCol;
  }

  MergeBorders(newTile);
  tiles.emplace_back(&newTile);
  GameManager::SetLayerRecursively(&newTile.gameObject(), GameLayers::Tile);
  RebuildNavMesh();
  if (platform::Trace::Enabled()) {
    platform::Trace::Event("capture", {{"row", newTile.row}, {"col", newTile.col}, {"tile", newTile.gameObject().name()}});
  }
  GameAudio::Of().Capture();

  // A multiplier of 1 adds nobody, but the tile's own people still have to be woken.
  if (newTile.PowerX() > 0) WakeMultipliedHumans(newTile);
  StartTask(Clash(platform::Ref<Tile>(&newTile)));
}

// Hides both borders along each edge shared with a neighbour. A new tile at row 1, column 0 meets
// the root at row 0: the root's bottom border and the new tile's top border disappear.
void Player::MergeBorders(Tile& newTile) const {
  const int r = newTile.row;
  const int c = newTile.col;
  for (const platform::Ref<Tile>& ref : tiles) {
    Tile* t = ref.Get();
    if (!t) continue;
    if (t->row == r + 1 && t->col == c) {
      Hide(t->TopBorder());
      Hide(newTile.BottomBorder());
    }
    if (t->row == r - 1 && t->col == c) {
      Hide(t->BottomBorder());
      Hide(newTile.TopBorder());
    }
    if (t->row == r && t->col == c - 1) {
      Hide(t->RightBorder());
      Hide(newTile.LeftBorder());
    }
    if (t->row == r && t->col == c + 1) {
      Hide(t->LeftBorder());
      Hide(newTile.RightBorder());
    }
  }
}

// The extra humans are generated first so that the loop wakes them along with the original ones.
// AttachTile has rebuilt the nav mesh by then, and a human that cannot be placed on it gets no
// destination.
void Player::WakeMultipliedHumans(Tile& newTile) {
  newTile.GenerateMoreHumans();
  GameManager* gm = GameManager::Instance.Get();
  platform::Rng& rng = gameObject().engine().random();
  for (const platform::Ref<Human>& ref : newTile.Humans()) {
    Human* h = ref.Get();
    if (!h || !h->gameObject().activeSelf()) continue;
    h->Init();
    h->EnableAgent(true);
    // Spread the tile's people a little so they do not stand in one spot.
    if (gm && gm->PlaceOnNavMesh(*h)) h->MoveToDestination(h->transform().position() + rng.InsideUnitSphere() * 0.5f);
  }
}

// Leaves its result in victims_, replacing the previous one. The search goes by who stands in the
// box, not by the tile's own list, since people move about the formation.
void Player::FindVictims(const Tile& tile) {
  platform::Physics::OverlapBox(tile.transform().position(), Vec3(1), overlaps_);
  victims_.clear();
  for (platform::Collider* c : overlaps_) {
    platform::SceneObject& obj = c->gameObject();
    if (!obj.CompareTag("Human")) continue;
    Human* h = obj.GetComponent<Human>();
    // An enemy-tile enemy inside the box is no victim: "rescuing" it would put it in the crowd.
    if (h && h->NonPlayer() && !h->IsEnemy()) victims_.push_back(h);
  }
}

// Moves four victims to other tiles and removes them from the list, so whoever remains in it is
// lost: of 6 victims 2 are lost, of 10 it is 6. With fewer than 6 victims, or fewer than two tiles
// left, nobody is rescued.
int Player::Rescue(std::vector<Human*>& victims) {
  if (tiles.size() < 2 || victims.size() < 6) return 0;
  const std::size_t count = victims.size();
  platform::Log::InfoFormat("remHumansTokill: %zu, humans.Count: %zu", count - 5, count);
  platform::Rng& rng = gameObject().engine().random();
  for (int i = 0; i < 4; ++i) {
    Human* h = victims.back();
    victims.pop_back();
    h->EnableAgent(false);
    // Index 0 is left out of the draw; the check for two tiles above ensures there is another to
    // choose.
    Tile* refuge = tiles[rng.Range(1, static_cast<int>(tiles.size()))].Get();
    if (refuge) h->transform().SetParent(&refuge->transform(), true);
    const float x = rng.Range(-0.5f, 0.5f);
    const float z = rng.Range(-0.5f, 0.5f);
    h->transform().SetLocalPosition({x, 0.24f, z});
    h->EnableAgent(true);
  }
  return 4;
}

// Takes the victim out of the crowd's list and puts it on the knocked-out tile. The displayed
// count is not touched here; OnHitObstacle refreshes it once after all losses.
void Player::Lose(Human& victim, Tile& knockedOut) {
  platform::SceneObject& obj = victim.gameObject();
  // With no collider the victim can no longer turn up in a later FindVictims.
  if (auto* collider = obj.GetComponent<platform::Collider>()) collider->SetEnabled(false);
  if (auto* body = obj.GetComponent<platform::RigidBody>()) obj.engine().Destroy(*body);
  std::erase_if(playerCharacters, [&](const platform::Ref<Human>& m) { return m.Get() == &victim; });
  victim.EnableAgent(false);
  victim.transform().SetParent(&knockedOut.transform(), true);
  platform::Rng& rng = gameObject().engine().random();
  const float x = rng.Range(-0.5f, 0.5f);
  const float z = rng.Range(-0.5f, 0.5f);
  victim.transform().SetLocalPosition({x, 0.17f, z});
  victim.ApplyColor(GameManager::EnemyColor());
  if (UIManager* ui = GameManager::UI()) StartTask(ui->PlayPlusOneAnimation(victim.transform().position(), -1, 0));
}

// The leader stands on the root cell; with that tile knocked out it would be left standing on
// the water, so it steps over to the nearest tile still in the formation.
void Player::KeepLeaderOnFormation() {
  Human* leader = playerCharacter.Get();
  if (!leader) return;
  platform::Transform& t = leader->transform();
  const Vec3 at = t.localPosition();
  const Tile* nearest = nullptr;
  float best = 0;
  for (const platform::Ref<Tile>& ref : tiles) {
    if (!ref) continue;
    const Vec3 p = ref->transform().localPosition();
    // Measured on the ground plane, so the leader's height above the tiles does not count.
    const float d = glm::length(platform::Vec2(p.x - at.x, p.z - at.z));
    if (!nearest || d < best) {
      nearest = ref.Get();
      best = d;
    }
  }
  // Half a cell is 0.7: a leader 0.3 from a tile's centre stays where it is, one 1.4 away moves
  // over.
  if (!nearest || best <= 0.5f * kCell) return;
  const Vec3 cell = nearest->transform().localPosition();
  platform::Tweens::LocalMove(t, {cell.x, at.y, cell.z}, 0.25f);
}

// Knocks one tile out of the formation. The last remaining tile is never taken, and the steps
// depend on their order: the tile leaves the list first, so that neither the leader nor the
// rescued are sent back to it.
void Player::OnHitObstacle(Tile& hitTile) {
  if (tiles.size() < 2) return;
  Tile* tile = &hitTile;
  // An advanced tile is spared and the first ordinary one in the list goes in its place; if there
  // is none, the hit has no effect.
  if (tile->AdvancedTile()) {
    tile = nullptr;
    for (const platform::Ref<Tile>& ref : tiles) {
      if (ref && !ref->AdvancedTile()) {
        tile = ref.Get();
        break;
      }
    }
    if (!tile) return;
  }
  const auto it = std::find_if(tiles.begin(), tiles.end(), [&](const platform::Ref<Tile>& r) { return r.Get() == tile; });
  // A tile that has already left the formation can still report hits; those end here.
  if (it == tiles.end()) return;
  tiles.erase(it);

  platform::Log::Info("removed");
  // The record holds the position relative to the crowd, so it must be made before the tile
  // changes parent.
  obstacleHitTiles.push_back(tile->GetTileLocation());
  if (world) tile->transform().SetParent(world.Get(), true);
  // The tile's people are moved to the crowd so that they do not drift off with it; Lose puts the
  // actual victims back.
  for (const platform::Ref<Human>& h : tile->Humans()) {
    if (h) h->transform().SetParent(&transform(), true);
  }
  FindVictims(*tile);
  std::vector<Human*>& victims = victims_;
  GameManager::SetLayerRecursively(&tile->gameObject(), platform::Layers::Default);
  RebuildNavMesh();

  KeepLeaderOnFormation();
  // Must come before the losses, as it shortens the list that the loop below goes through.
  const int rescued = Rescue(victims);
  platform::Log::InfoFormat("humans count: %zu", victims.size());
  for (Human* victim : victims) Lose(*victim, *tile);
  UpdatePlayersCount();
  if (platform::Trace::Enabled()) {
    platform::Trace::Event("knockout", {{"row", tile->row}, {"col", tile->col}, {"lost", victims.size()}, {"rescued", rescued}});
  }
  GameAudio::Of().KnockOut();
}

}  // namespace game
