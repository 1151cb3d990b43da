// The two moments the game manager runs for others: the ship's approach and the jewel shower.

#include "game/camera/behaviour_extension.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game_layers.h"
#include "game/opponents/ship.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Vec3;

void GameManager::MovePirateShip() {
  game::Ship* ship = pirateShip.Get();
  game::Player* crowd = Player();
  if (!ship || !crowd) return;
  platform::Transform& shipT = ship->transform();
  // The ship docks against a tile that is still there: beside a knocked-out root cell the crew
  // and the crowd would face each other across a cell of water.
  dockTile_ = crowd->FrontTile();
  const Vec3 world = dockTile_ ? dockTile_->transform().position() : crowd->transform().position();
  const Vec3 p = shipT.parent() ? shipT.parent()->InverseTransformPoint(world) : world;
  platform::Tweens::LocalMove(shipT, {p.x, -5.0f, p.z + 11.58661f}, MergeTimeWithEnemyTile())
      .OnComplete([self = platform::Ref<GameManager>(this)] {
        if (self) self->MergeShipTileBorders();
      });
}

void GameManager::MergeShipTileBorders() {
  mode(Mode::ATTACK);
  game::Player* crowd = Player();
  Tile* root = dockTile_.Get();
  if (root && root->TopBorder()) root->TopBorder()->SetActive(false);
  if (game::Ship* ship = pirateShip.Get()) ship->RemoveBorder();
  if (root) SetLayerRecursively(&root->gameObject(), GameLayers::Tile);
  UpdateNavMesh();
  if (crowd) StartTask(crowd->Attack());
}

void GameManager::ThrowJewels(int count, Vec3 position) {
  GameManager* gm = Instance.Get();
  if (!gm) return;
  platform::Rng& rng = gm->gameObject().engine().random();
  DefaultObjectPool* pool = gm->jewelPool.Get();
  for (int i = 0; i < count; ++i) {
    platform::SceneObject* obj = pool ? pool->Take() : nullptr;
    // A pool run dry shows fewer jewels; the level still ends on time.
    if (!obj) continue;
    const float a = rng.Range(-1.0f, 1.0f);
    const float b = rng.Range(3.0f, 5.0f);
    obj->transform().SetPosition(position + Vec3(0, 0, 1) * a + Vec3(0, 1, 0) * b);
    obj->transform().SetLocalScale(Vec3(5));
    Jewel* jewel = obj->GetComponent<Jewel>();
    if (!jewel) continue;
    jewel->returnEvent.RemoveAllListeners();
    jewel->returnEvent.AddListener([self = platform::Ref<GameManager>(gm)](Jewel& landed) {
      if (self) self->OnFall(landed);
    });
    const float c = rng.Range(-1.0f, 1.0f);
    const float d = rng.Range(-1.0f, 1.0f);
    jewel->Throw(Vec3(0, 2, 0) + Vec3(1, 0, 0) * c + Vec3(0, 0, 1) * d);
    JewelThrown();
  }
  BehaviourExtension::StartDelayed(
      *gm, [] { GameOver(true); }, 1.5f);
}

void GameManager::OnFall(Jewel& jewel) {
  if (game::Player* crowd = Player()) crowd->OnFall(jewel);
}

}  // namespace game
