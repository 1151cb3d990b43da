#pragma once
/// The one behaviour that runs a level from scene start to its end, and the meeting point through
/// which every other part of the game reaches the shared objects, sizes, colours and pools.

#include <deque>
#include <string>
#include <vector>

#include "game/flow/default_object_pool.h"
#include "game/flow/particle_object_pool.h"
#include "game/flow/player_data.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/particle_system.h"

namespace game {

class Human;
class Jewel;
class Player;
class RacerCamera;
class Ship;
class Tile;
class UIManager;

class GameManager final : public platform::ComponentOf<GameManager> {
 public:
  enum class Status { NOT_STARTED = 0, STARTED = 1, FAILED = 2, COMPLETED = 3 };
  /// The phase of a level: CAPTURE is the whole run over the board (steering and capturing),
  /// ATTACK the fight with the ship's crew, MERGE the crowd folding into its leader, KICK the
  /// tap-tap power phase and the kick.
  enum class Mode { CAPTURE = 0, ATTACK = 1, MERGE = 2, KICK = 3 };

  /// The GameManager of the running scene; set by its start-up sequence.
  static inline platform::Ref<GameManager> Instance;

  static Status status() { return status_; }
  /// Every change is also a `status` trace event.
  static void status(Status value);
  static Mode mode() { return mode_; }
  /// Every change is also a `mode` trace event.
  static void mode(Mode value);

  static const char* StatusName(Status value);
  static const char* ModeName(Mode value);

  // Editor-set values, in declaration order (the humans queue and `tiles` are filled at start).
  platform::Ref<platform::SceneObject> player;
  platform::Ref<UIManager> ui;
  platform::Ref<platform::ParticleSystem> confettiPS;
  bool clearAll = false;
  platform::Ref<game::RacerCamera> racerCamera;
  platform::Template humanPrefab;
  std::deque<platform::Ref<platform::SceneObject>> humansQueue;
  int humansCapacity = 0;
  std::vector<platform::Ref<Tile>> tiles;
  float nonPlayerTileScale = 1;
  float nonPlayerSize = 1;
  float playerSize = 1;
  float enemySize = 1;
  platform::Ref<game::Ship> pirateShip;
  platform::Rgba playerColor;
  platform::Rgba enemyColor;
  platform::Rgba enemyTileColor;
  platform::Rgba shipEnemyColor;
  platform::Rgba nonPlayerBorderColor;
  platform::Rgba playerBorderColor;
  platform::Rgba tileColor;
  platform::Rgba enemyTileBorderColor;
  float tapTapDuration = 2;
  float mergeTimeWithEnemyTile = 1;
  platform::Ref<platform::NavMeshSurface> navMeshSurface;
  platform::Ref<ParticleObjectPool> fxPool;
  platform::Ref<DefaultObjectPool> jewelPool;
  platform::Ref<DefaultObjectPool> towerBlockPool;
  int testLevel = 0;
  bool testing = false;
  /// Not editor-set: the level worlds on disk, "Levels/World0" up to the first missing number,
  /// counted by the start-up sequence, so a new world file is played without a count to keep.
  int noOfLevels = 1;

  // Shared values, read through the current Instance. With no Instance, objects read as none
  // and values as their defaults, so a part tested on its own never dereferences nothing.
  static game::Player* Player();
  static UIManager* UI();
  /// The saved progress record (level and coins), not data about the crowd.
  static game::PlayerData& PlayerData() { return playerData_; }
  static game::RacerCamera* RacerCamera();
  static int TotalTiles();
  static float NonPlayerSize();
  static float PlayerSize();
  static float EnemySize();
  static game::Ship* Ship();
  static platform::Rgba PlayerColor();
  static platform::Rgba EnemyColor();
  static platform::Rgba EnemyTileColor();
  static platform::Rgba ShipEnemyColor();
  static platform::Rgba NonPlayerBorderColor();
  static platform::Rgba PlayerBorderColor();
  static platform::Rgba TileColor();
  static platform::Rgba EnemyTileBorderColor();
  static float TapTapDuration();
  static float MergeTimeWithEnemyTile();
  static ParticleObjectPool* FxPool();
  static DefaultObjectPool* JewelPool();
  static DefaultObjectPool* TowerBlockPool();
  /// The save file's full path.
  static std::string filePath();

  /// The resource path of the level world loaded at start ("Levels/World2"); empty before.
  const std::string& worldPath() const { return worldPath_; }
  /// The level world made at start; none before.
  platform::SceneObject* world() const { return world_.Get(); }

  /// The start-up sequence, once, as the scene object is created.
  void Awake() override;
  /// Leaving a won level (the next level's reload, or quitting) with coins landed since its
  /// save saves them: what the counter showed is what the file holds.
  void OnDestroy() override;

  /// The level worlds on disk: World0, World1, ... up to the first number without a file.
  static int CountLevelWorlds(const platform::Resources& resources);
  /// Makes and activates the copy of the level world for `levelId`; a world that could never
  /// end is an AssetError naming its file.
  platform::SceneObject& LoadLevel(int levelId);
  /// Fills the humans pool with `humansCapacity` inactive copies of `humanPrefab`.
  void initHumansPool();
  /// Takes the oldest character out of the humans pool for good, still inactive; none when empty.
  platform::SceneObject* GetHuman();
  /// Moves the character to the nearest navigation-mesh point within 5 units.
  bool PlaceOnNavMesh(Human& human);
  /// Rebuilds the navigation mesh over the scene as it stands now.
  void UpdateNavMesh();
  /// Activates the next `count` not-yet-activated tiles nearest the start.
  void ActivateNextTile(int count);

  /// Sails the ship in against the crowd's front tile; on arrival the fight begins.
  void MovePirateShip();
  /// Joins the ship's deck to the tile it docked against and starts the fight.
  void MergeShipTileBorders();
  /// Throws `count` jewels from `position`; the level is won 1.5 s later.
  static void ThrowJewels(int count, platform::Vec3 position);
  /// A thrown jewel has come down: the crowd flies it to the coin counter.
  void OnFall(Jewel& jewel);

  static void StartGame();
  /// Ends the level, once: a later call (a second tower contact, a second jewel shower) is
  /// ignored, so a won level raises the saved level exactly once.
  static void GameOver(bool success);
  /// Whether this level has ended, won or lost: its end screen is up.
  static bool LevelOver() { return levelOver_; }
  /// A jewel is on its way to the coin counter.
  static void JewelThrown();
  /// A jewel's coin has reached the counter. Coins that land after a won level's save are
  /// saved again once the last one is in, so what the counter shows is what the file holds.
  static void CoinLanded();
  /// Jewels thrown this level that have not reached the coin counter yet.
  static int JewelsInFlight() { return jewelsInFlight_; }
  static void PlayConfetti();
  static void SetLayerRecursively(platform::SceneObject* obj, int newLayer);

  /// Reads the save file into the live record.
  static void Load();
  /// Writes the live record to the save file; false when it could not be written.
  static bool Save();

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  /// The resource path of the level world played at `levelId`.
  std::string WorldPathOf(int levelId) const;
  /// Loads and copies the world the next start-up will play, ahead of the reload.
  platform::Task PrepareNextWorld();
  void RejectWorldThatCannotEnd(const platform::SceneObject& world) const;
  void PrepareBoard();
  void ReportSnapshot(nlohmann::ordered_json& dump) const;

  static inline Status status_ = Status::NOT_STARTED;
  static inline Mode mode_ = Mode::CAPTURE;
  static inline game::PlayerData playerData_;
  static inline bool levelOver_ = false;
  static inline bool levelWon_ = false;
  static inline int jewelsInFlight_ = 0;
  static inline float savedCoins_ = 0;  // the coins the file holds since this level's last save

  std::string worldPath_;
  bool humansPoolDryReported_ = false;
  platform::Ref<platform::SceneObject> world_;
  platform::Ref<Tile> dockTile_;  // the formation tile the ship docks against
};

}  // namespace game
