#pragma once
/// The pirate ship at the end of every level world: its crew, its deck tiles and the spots the
/// crowd's leader goes to for the finale.

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace game {

class Human;

class Ship final : public platform::ComponentOf<Ship> {
 public:
  platform::Ref<platform::Transform> enemiesRootTile;
  platform::Ref<platform::Transform> enemySpawner;
  platform::Ref<platform::Transform> enemyLandingSpot;
  platform::Ref<platform::SceneObject> border;  ///< the side that meets the crowd's patch
  std::vector<platform::Ref<Human>> enemies;     ///< the crew; the killed stay in the list
  platform::TaskHandle enemyCor;
  int noOfEnemiesKilled = 0;
  int noOfPlayersKilled = 0;
  platform::Ref<platform::SceneObject> arrow;
  platform::Ref<platform::Text> enemyCountTxt;
  std::vector<platform::Ref<platform::Renderer>> borders;
  platform::Rgba borderColor;
  float enemyGenTimeDelay = 0.3f;  ///< pause before each crew member of the reveal, seconds
  platform::Ref<platform::Transform> kickSpot;
  platform::Ref<platform::Transform> fightSpot;
  std::vector<platform::Ref<platform::SceneObject>> tiles;  ///< the deck tiles

  platform::Transform* KickSpot() const { return kickSpot.Get(); }
  platform::Transform* FightSpot() const { return fightSpot.Get(); }

  /// Takes over and hides the crew and tints the deck borders.
  void Init();
  /// Starts revealing the crew one by one.
  void SpawnEnemies();
  void StopEnemiesSpawn();
  /// Hides the border on the side that meets the crowd.
  void RemoveBorder();
  void UpdateEnemyCount(int count);

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task SendEnemies();
};

}  // namespace game
