/*
 * Gives the rest of the game null-tolerant access to the running level's manager, and holds its
 * save, character-pool and navigation helpers. The static getters go through Instance on each
 * call, while status, mode and the saved record are static and outlive a scene, which is why Awake
 * resets or reloads them. Characters flow one way: initHumansPool queues inactive copies and
 * GetHuman hands them out. Save also records the coins written, which OnDestroy compares with the
 * live count to decide whether to save again.
 */
#include "game/flow/game_manager.h"

#include <array>

#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/save_file.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/nav/nav_mesh.h"

namespace game {

using platform::Rgba;
using platform::SceneObject;

namespace {

GameManager* Current() { return GameManager::Instance.Get(); }

// T cannot be deduced when the fallback is left out, so callers name it. The fallback is then T{},
// which is null for pointers and 0 for numbers; the size getters pass 1 instead, matching the
// members' initial values.
template <class T, class F>
T Read(F field, T fallback = T{}) {
  const GameManager* gm = Current();
  return gm ? field(*gm) : fallback;
}

}  // namespace

const char* GameManager::StatusName(Status value) {
  // Indexed by the enum's number without a range check, so the names must keep the enum's order:
  // COMPLETED is 3 and reads the fourth. A new status needs a name here and a larger array.
  static constexpr std::array<const char*, 4> kNames{"NOT_STARTED", "STARTED", "FAILED", "COMPLETED"};
  return kNames[static_cast<int>(value)];
}

const char* GameManager::ModeName(Mode value) {
  static constexpr std::array<const char*, 4> kNames{"CAPTURE", "ATTACK", "MERGE", "KICK"};
  return kNames[static_cast<int>(value)];
}

void GameManager::status(Status value) {
  status_ = value;
  // The check avoids building the event when tracing is off. Setting the value it already has is
  // traced as well.
  if (platform::Trace::Enabled()) platform::Trace::Event("status", {{"status", StatusName(value)}});
}

void GameManager::mode(Mode value) {
  mode_ = value;
  if (platform::Trace::Enabled()) platform::Trace::Event("mode", {{"mode", ModeName(value)}});
}

// Null in three cases: no manager, no player object, or an object without the component. The
// return type needs its namespace because inside this class the plain name means this method.
game::Player* GameManager::Player() {
  const GameManager* gm = Current();
  SceneObject* obj = gm ? gm->player.Get() : nullptr;
  return obj ? obj->GetComponent<game::Player>() : nullptr;
}

UIManager* GameManager::UI() {
  return Read<UIManager*>([](const GameManager& g) { return g.ui.Get(); });
}
game::RacerCamera* GameManager::RacerCamera() {
  return Read<game::RacerCamera*>([](const GameManager& g) { return g.racerCamera.Get(); });
}
int GameManager::TotalTiles() {
  return Read<int>([](const GameManager& g) { return static_cast<int>(g.tiles.size()); });
}
float GameManager::NonPlayerSize() {
  return Read<float>([](const GameManager& g) { return g.nonPlayerSize; }, 1.0f);
}
float GameManager::PlayerSize() {
  return Read<float>([](const GameManager& g) { return g.playerSize; }, 1.0f);
}
float GameManager::EnemySize() {
  return Read<float>([](const GameManager& g) { return g.enemySize; }, 1.0f);
}
// Found by tag in Awake once the level world exists, not set in the editor; null before that and
// in a world without a ship.
game::Ship* GameManager::Ship() {
  return Read<game::Ship*>([](const GameManager& g) { return g.pirateShip.Get(); });
}
Rgba GameManager::PlayerColor() {
  return Read<Rgba>([](const GameManager& g) { return g.playerColor; });
}
Rgba GameManager::EnemyColor() {
  return Read<Rgba>([](const GameManager& g) { return g.enemyColor; });
}
Rgba GameManager::EnemyTileColor() {
  return Read<Rgba>([](const GameManager& g) { return g.enemyTileColor; });
}
Rgba GameManager::ShipEnemyColor() {
  return Read<Rgba>([](const GameManager& g) { return g.shipEnemyColor; });
}
Rgba GameManager::NonPlayerBorderColor() {
  return Read<Rgba>([](const GameManager& g) { return g.nonPlayerBorderColor; });
}
Rgba GameManager::PlayerBorderColor() {
  return Read<Rgba>([](const GameManager& g) { return g.playerBorderColor; });
}
Rgba GameManager::TileColor() {
  return Read<Rgba>([](const GameManager& g) { return g.tileColor; });
}
Rgba GameManager::EnemyTileBorderColor() {
  return Read<Rgba>([](const GameManager& g) { return g.enemyTileBorderColor; });
}
float GameManager::TapTapDuration() {
  return Read<float>([](const GameManager& g) { return g.tapTapDuration; });
}
float GameManager::MergeTimeWithEnemyTile() {
  return Read<float>([](const GameManager& g) { return g.mergeTimeWithEnemyTile; });
}
ParticleObjectPool* GameManager::FxPool() {
  return Read<ParticleObjectPool*>([](const GameManager& g) { return g.fxPool.Get(); });
}
DefaultObjectPool* GameManager::JewelPool() {
  return Read<DefaultObjectPool*>([](const GameManager& g) { return g.jewelPool.Get(); });
}
DefaultObjectPool* GameManager::TowerBlockPool() {
  return Read<DefaultObjectPool*>([](const GameManager& g) { return g.towerBlockPool.Get(); });
}

std::string GameManager::filePath() { return SaveFile::FilePath(); }
// Leaves savedCoins_ alone; Awake copies the loaded coins into it straight afterwards.
void GameManager::Load() { playerData_ = SaveFile::Load(); }
bool GameManager::Save() {
  const bool ok = SaveFile::Save(playerData_);
  if (ok) {
    // Updated only after a successful write. If the file holds 40 coins and writing 55 fails, this
    // stays 40, so OnDestroy sees the difference after a won level and tries again.
    savedCoins_ = playerData_.coins;
  } else if (UIManager* hud = UI(); hud && levelWon_) {
    // The log is not enough: the player must know the level just won is not kept.
    BaseScreen* screen = hud->FindByScreen(UIManager::Screen::LEVEL_COMPLETE_PANEL);
    if (auto* panel = screen ? screen->gameObject().GetComponent<LevelCompletePanel>() : nullptr) panel->ShowSaveFailed();
  }
  return ok;
}

void GameManager::initHumansPool() {
  for (int i = 0; i < humansCapacity; ++i) {
    humansQueue.emplace_back(gameObject().engine().InstantiateInactive(humanPrefab));
  }
}

SceneObject* GameManager::GetHuman() {
  // Entries whose copy has been destroyed are dropped on the way, so the queue can run dry after
  // fewer than humansCapacity characters.
  while (!humansQueue.empty()) {
    SceneObject* next = humansQueue.front().Get();
    humansQueue.pop_front();
    if (!next) continue;
    // Switched on only once placed: until then it is changed while off, so it no longer waits.
    gameObject().engine().ClaimSpare(*next);
    return next;
  }
  // Once per level: the level asks for more characters than the scene makes.
  if (!humansPoolDryReported_) {
    platform::Log::Warning("humans pool is empty: humansCapacity " + std::to_string(humansCapacity) +
                           " is too small for this level");
    humansPoolDryReported_ = true;
  }
  return nullptr;
}

bool GameManager::PlaceOnNavMesh(Human& human) {
  platform::Transform& t = human.transform();
  const std::optional<platform::Vec3> point = platform::NavMesh::SamplePosition(t.position(), 5.0f);
  if (!point) {
    // The character keeps its old position here, and the caller learns of it only through the
    // result.
    platform::Log::Error("Not placed on navmesh");
    return false;
  }
  t.SetPosition(*point);
  return true;
}

void GameManager::UpdateNavMesh() {
  if (navMeshSurface) navMeshSurface->Build();
}

void GameManager::SetLayerRecursively(SceneObject* obj, int newLayer) {
  if (!obj) return;
  obj->SetLayer(newLayer);
  // Every descendant gets the new layer, whatever layer it had before.
  for (platform::Transform* child : obj->transform().children()) SetLayerRecursively(&child->gameObject(), newLayer);
}

void GameManager::PlayConfetti() {
  const GameManager* gm = Current();
  if (gm && gm->confettiPS) gm->confettiPS->Play();
}

void GameManager::VisitFields(platform::FieldVisitor& v) {
  v.Field("player", player, platform::kRequired);
  v.Field("ui", ui);
  v.Field("confettiPS", confettiPS);
  // When set, Awake deletes an existing save file before loading, at each scene start.
  v.Field("clearAll", clearAll);
  v.Field("racerCamera", racerCamera, platform::kRequired);
  v.Field("humanPrefab", humanPrefab, platform::kRequired);
  // Shares its upper limit with the object pools, since all these copies are made during start-up.
  v.Field("humansCapacity", humansCapacity, platform::InRange(0, kMaxPoolCapacity));
  // PrepareBoard applies this as a uniform scale to each tile, so zero is kept out of the range.
  v.Field("nonPlayerTileScale", nonPlayerTileScale, platform::InRange(platform::kPositive, 100));
  v.Field("nonPlayerSize", nonPlayerSize, platform::InRange(platform::kPositive, 100));
  v.Field("playerSize", playerSize, platform::InRange(platform::kPositive, 100));
  v.Field("enemySize", enemySize, platform::InRange(platform::kPositive, 100));
  v.Field("playerColor", playerColor);
  v.Field("enemyColor", enemyColor);
  v.Field("enemyTileColor", enemyTileColor);
  v.Field("shipEnemyColor", shipEnemyColor);
  v.Field("nonPlayerBorderColor", nonPlayerBorderColor);
  v.Field("playerBorderColor", playerBorderColor);
  v.Field("tileColor", tileColor);
  v.Field("enemyTileBorderColor", enemyTileBorderColor);
  v.Field("tapTapDuration", tapTapDuration, platform::InRange(platform::kPositive, 600));
  v.Field("mergeTimeWithEnemyTile", mergeTimeWithEnemyTile, platform::InRange(0, 600));
  v.Field("navMeshSurface", navMeshSurface);
  v.Field("fxPool", fxPool);
  v.Field("jewelPool", jewelPool);
  v.Field("towerBlockPool", towerBlockPool);
  // Used only while testing is true: WorldPathOf then plays this world number whatever the saved
  // level is, without wrapping it to the number of worlds.
  v.Field("testLevel", testLevel);
  v.Field("testing", testing);
}

}  // namespace game
