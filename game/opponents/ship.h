#pragma once
/// The pirate ship at the end of every level world: its crew, its deck tiles and the spots the
/// crowd's leader goes to for the finale.

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace game {

class BigEnemy;
class EnemyTower;
class Human;

class Ship final : public platform::ComponentOf<Ship> {
 public:
  platform::Ref<platform::Transform> enemiesRootTile;
  platform::Ref<platform::Transform> enemySpawner;
  platform::Ref<platform::Transform> enemyLandingSpot;
  platform::Ref<platform::SceneObject> border;  ///< the side that meets the crowd's patch
  std::vector<platform::Ref<Human>> enemies;    ///< the crew; the killed stay in the list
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
  platform::Ref<game::BigEnemy> bigEnemy;
  std::vector<platform::Ref<platform::SceneObject>> tiles;  ///< the deck tiles
  platform::Ref<game::EnemyTower> enemyTower;               ///< none on most ships

  /// The boss's transform; none when the ship has no boss.
  platform::Transform* BigEnemy() const;
  platform::Transform* KickSpot() const { return kickSpot.Get(); }
  platform::Transform* FightSpot() const { return fightSpot.Get(); }
  game::EnemyTower* EnemyTower() const { return enemyTower.Get(); }

  /// Takes over and hides the crew, tints the deck borders and readies the boss.
  void Init();
  /// Starts revealing the crew one by one.
  void SpawnEnemies();
  void StopEnemiesSpawn();
  /// Hides the border on the side that meets the crowd.
  void RemoveBorder();
  void UpdateEnemyCount(int count);
  /// Sends every crew member at a crowd member, the front one at the leader, and the crowd at
  /// the crew. Crew members the reveal had not reached yet come on deck first.
  void Attack(const std::vector<platform::Ref<Human>>& playerCharacters);
  /// Stops every crew member still alive.
  void StopAllEnemies();
  /// One crew member died: counts down, fades the deck borders, hands over to the kick.
  void OnEnemyKilled();
  /// A landing point for an extra enemy near the landing spot.
  platform::Vec3 RandomPointOnNavMesh();
  /// Five waves of three extra enemies jumping aboard; no step of a level starts it.
  platform::Task SpawnJumpEnemies();
  void SpawnAndJumpEnemy();

  /// Keeps the fight going until one side is gone: re-pairs fighters whose opponent died and,
  /// after a while without a kill, settles the fight by walking the pairs straight together.
  void Update() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task SendEnemies();
  void RevealRest();
  /// Nothing re-aims a fighter whose target has died, and the crowd follows its leader: the
  /// leader going on to the nearest crew member left after each kill keeps a fight from
  /// stalling with the two sides standing apart.
  void SendLeaderOn();

  std::vector<platform::Vec3> crewSpots_;  // each placed crew member's deck spot, in `enemies` order
  bool fighting_ = false;                  // from the crowd's attack until one side is gone
  bool settledByRules_ = false;            // the fight stalled: every fighter walks straight at its opponent
  double lastKillAt_ = 0;                  // game time of the fight's start or its last kill
  std::vector<Human*> members_;            // this frame's living fighters, rebuilt every frame
  std::vector<Human*> crew_;
};

}  // namespace game
