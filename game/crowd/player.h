#pragma once
/// The crowd: its formation of tiles, its leader and members, and the level world it scrolls.

#include <optional>
#include <vector>

#include "game/crowd/tile.h"
#include "platform/core/engine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"

namespace game {

class Human;

class Player final : public platform::ComponentOf<Player> {
 public:
  /// The side on which the next captured tile attaches.
  enum class TilePosition { TOP, LEFT, RIGHT, BOTTOM };

  float speed = 10;  ///< forward scroll of the world, units per second
  std::vector<platform::Ref<Tile>> tiles;  ///< the formation in attach order; the root tile first
  platform::Ref<Human> playerCharacter;    ///< the leader
  std::vector<platform::Ref<Human>> playerCharacters;  ///< the members, in joining order
  platform::Ref<platform::Transform> world;
  platform::Ref<platform::Text> playerCountTxt;
  platform::Ref<platform::Text> playerCountTxt2;
  platform::Ref<platform::Transform> arrow;
  int currentCol = 0;
  int currentRow = 0;
  float mergeCount = 0;
  TilePosition tilePosition = TilePosition::TOP;
  bool pirateShipReached = false;
  platform::Ref<platform::Transform> fightSpot;
  platform::Ref<platform::SceneObject> crown;
  platform::Ref<platform::ParticleSystem> windFx;
  float deltaAcceleration = 0.1f;
  float deltaDecelrationSpeed = 0.5f;
  std::vector<TileLocation> obstacleHitTiles;
  float tileCaptureCount = 0;

  float acceleration() const { return acceleration_; }
  void acceleration(float value) { acceleration_ = value; }

  /// Takes the level world and the ship's fight spot, finds the root tile and the leader.
  void Init(platform::Transform& levelWorld, platform::Transform* shipFightSpot);
  /// Both crowd-size labels show the member count (the leader not counted).
  void UpdatePlayersCount();
  /// The leader's victory dance, chosen by the (already raised) stored level.
  void PlayDance();

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  float acceleration_ = 0;
};

}  // namespace game
