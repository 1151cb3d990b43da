#pragma once
/// The crowd: its formation of tiles, its leader and members, and the level world it scrolls.
/// Despite its name, `Player` is the crowd on the board, not the person playing; and the crowd
/// never moves forward: the level world scrolls towards it and is shifted sideways to steer.

#include <optional>
#include <vector>

#include "game/crowd/tile.h"
#include "game/flow/level_world.h"
#include "platform/core/engine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace platform {
class Collider;
}

namespace game {

class Human;
class Jewel;

class Player final : public platform::ComponentOf<Player> {
 public:
  /// The side on which the next captured tile attaches.
  enum class TilePosition { LEFT = 0, RIGHT = 1, TOP = 2 };

  float speed = 10;                                    ///< forward scroll of the world, units per second; steering runs at half
  platform::TaskHandle ctrlCor;                        ///< the steering task
  bool pressed = false;                                ///< the steering finger is down
  std::vector<platform::Ref<Tile>> tiles;              ///< the formation in attach order; the root tile first
  platform::Ref<Human> playerCharacter;                ///< the leader
  std::vector<platform::Ref<Human>> playerCharacters;  ///< the members, in joining order
  platform::Ref<platform::Transform> world;            ///< the level world, which moves while the crowd stands
  platform::Ref<platform::Text> playerCountTxt;
  platform::Ref<platform::Text> playerCountTxt2;
  platform::Ref<platform::Transform> arrow;
  int currentCol = 0;
  int currentRow = 0;
  float mergeCount = 0;
  TilePosition tilePosition = TilePosition::TOP;
  bool pirateShipReached = false;  ///< the crowd reached the docked ship: steering and scrolling stop
  platform::Ref<platform::Transform> fightSpot;
  platform::Ref<platform::SceneObject> crown;
  platform::Ref<platform::ParticleSystem> windFx;
  float deltaAcceleration = 0.1f;              ///< power-meter charge one tap adds (not a motion)
  float deltaDecelrationSpeed = 0.5f;          ///< charge drained per second without taps
  std::vector<TileLocation> obstacleHitTiles;  ///< holes left by knocked-out tiles
  float tileCaptureCount = 0;                  ///< ordinary tiles captured this level (a whole number)

  /// The steering's limits and the marker's height, taken from the level world at `Init`.
  const LevelBounds& bounds() const { return bounds_; }

  /// The power meter's charge for the kick, 0 to 1 (not the crowd's acceleration).
  float acceleration() const { return acceleration_; }
  void acceleration(float value) { acceleration_ = value; }

  /// Takes the level world (and its bounds) and the ship's fight spot, finds the root tile and
  /// the leader, and starts steering.
  void Init(platform::Transform& levelWorld, platform::Transform* shipFightSpot);
  /// Both crowd-size labels show the member count (the leader not counted).
  void UpdatePlayersCount();
  /// Tap-tap power: a tap adds, time without taps drains; kept in 0..1.
  void Accelerate();

  /// A board tile touched the formation: it takes the next free cell (or the nearest hole).
  void AttachTile(Tile& newTile, Tile* playerTile);
  /// A formation tile was hit: it (or, for an advanced tile, the first ordinary one) leaves the
  /// formation with the people around it.
  void OnHitObstacle(Tile& tile);
  Tile* FindTile(int row, int col) const;
  /// The formation's tile nearest the ship: the front row's, nearest the crowd's middle line.
  /// The root tile while it stands; none when the formation is empty.
  Tile* FrontTile() const;
  std::optional<TileLocation> FindNearestMissingTile() const;

  /// Turns an attached tile's bystanders into crowd members.
  platform::Task Clash(platform::Ref<Tile> newTile);
  /// Registers a bystander that has just joined the crowd.
  void OnCapture(Human& human);
  /// The crowd reached the flag: the run is over and the ship sails in.
  void OnTouchFlag();
  /// The ship has docked: the fight starts on the next frame. A crowd without members (the
  /// leader alone) cannot fight, and loses there.
  platform::Task Attack();
  void OnPlayerKilled(Human& human);
  /// Drops a killed member; the level fails when none is left.
  void RemovePlayer(Human& human);
  /// Throws `count` jewels from a killed member, all with one impulse.
  void ThrowJewels(Human& human, int count);
  /// Flies a landed jewel to the coin counter, where it counts one coin.
  void OnFall(Jewel& jewel);

  /// Stops every member, then the leader.
  void StopAllPlayers();
  /// Walks the leader to the kick spot; the merge follows.
  void MoveToJumpPosition(platform::Vec3 target);
  /// Grows the leader by one merged member; after the last, the kick phase starts.
  void OnMerge(Human& human);
  void EnableWind(bool enable);
  /// The leader's victory dance, chosen by the (already raised) stored level.
  void PlayDance();

  void Update() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task HandleControl();
  platform::Task MergeNonPlayers();
  platform::Task JumpAndKick();
  void FailLevel();
  platform::Vec3 CellPosition(const Tile* reference, platform::Vec3 step) const;
  void MergeBorders(Tile& newTile) const;
  void WakeMultipliedHumans(Tile& newTile);
  /// The bystanders standing on `tile`, into `victims_`.
  void FindVictims(const Tile& tile);
  int Rescue(std::vector<Human*>& victims);
  void Lose(Human& victim, Tile& knockedOut);
  void KeepLeaderOnFormation();
  void ReserveForTheBoard();
  bool PressIsOnAButton();

  float acceleration_ = 0;
  std::vector<platform::RaycastResult> pressHits_;  // kept between presses: a tap allocates nothing
  std::vector<platform::Ref<Human>> joining_;       // a clash's copy of its tile's people, kept between clashes
  std::vector<Human*> victims_;                     // a knockout's victims, kept between knockouts
  std::vector<platform::Collider*> overlaps_;       // what a knockout's box query found
  LevelBounds bounds_;
};

}  // namespace game
