#include "game/opponents/ship.h"

#include "game/crowd/human.h"
#include "game/flow/game_manager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Renderer;
using platform::Vec3;

void Ship::VisitFields(platform::FieldVisitor& v) {
  v.Field("enemiesRootTile", enemiesRootTile);
  v.Field("enemySpawner", enemySpawner);
  v.Field("enemyLandingSpot", enemyLandingSpot);
  v.Field("border", border);
  v.Field("arrow", arrow);
  v.Field("enemyCountTxt", enemyCountTxt);
  v.Field("enemyGenTimeDelay", enemyGenTimeDelay);
  v.Field("kickSpot", kickSpot);
  v.Field("fightSpot", fightSpot);
  v.Field("tiles", tiles);
}

void Ship::Init() {
  std::vector<Human*> crew;
  gameObject().GetComponentsInChildren<Human>(crew);
  for (Human* member : crew) {
    member->Init();
    member->IsEnemy(true);
    member->ApplyColor(GameManager::ShipEnemyColor());
    enemies.emplace_back(member);
    if (auto* capsule = member->gameObject().GetComponent<platform::CapsuleCollider>()) capsule->SetEnabled(true);
    member->transform().SetLocalScale(Vec3(GameManager::EnemySize()));
    member->gameObject().SetActive(false);
  }

  platform::Log::Info("ship tiles: " + std::to_string(tiles.size()));
  for (const platform::Ref<platform::SceneObject>& tile : tiles) {
    if (!tile || tile->transform().childCount() == 0) continue;
    platform::Transform& floor = *tile->transform().GetChild(0);
    if (floor.childCount() == 0) continue;
    std::vector<Renderer*> found;
    floor.GetChild(0)->gameObject().GetComponentsInChildren<Renderer>(found);
    for (Renderer* renderer : found) {
      renderer->material().SetColor(GameManager::ShipEnemyColor());
      borders.emplace_back(renderer);
    }
  }
  if (!borders.empty() && borders.front()) borderColor = borders.front()->material().color();
}

void Ship::SpawnEnemies() { enemyCor = StartTask(SendEnemies()); }

void Ship::StopEnemiesSpawn() { StopTask(enemyCor); }

void Ship::RemoveBorder() {
  if (border) border->SetActive(false);
}

void Ship::UpdateEnemyCount(int count) {
  if (enemyCountTxt) enemyCountTxt->SetText(std::to_string(count));
}

platform::Task Ship::SendEnemies() {
  int revealed = 0;
  // The list may grow while the reveal waits, so it is walked by index.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    Human* member = enemies[i].Get();
    if (!member) continue;
    const Vec3 spot = member->transform().localPosition();
    co_await platform::WaitSeconds(enemyGenTimeDelay);
    if (!enemies[i]) continue;
    member->transform().SetLocalEulerAngles({0, 180, 0});
    member->gameObject().SetActive(true);
    platform::Tweens::LocalMove(member->transform(), spot, 0.3f);
    UpdateEnemyCount(++revealed);
  }
}

}  // namespace game
