#pragma once
/// What automation reads of the running game: the built-in bot, the exit dump, tools. Plain
/// values only, so none of them reaches into the game's classes and the game can change inside
/// without breaking them. Everything reads the scene's GameManager; with none there is no game
/// to read (`Snapshot().present` is false and the lists come back empty).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace platform {
class Engine;
}

namespace game {

class GameManager;
class Obstacle;

/// One cell of the crowd's formation.
struct CrowdTileView {
  int row = 0;                      ///< 0 is the root tile's row; further rows lie towards -z
  int col = 0;                      ///< negative to the left of the root tile
  platform::Vec3 position{0};       ///< world position of the tile's centre
  platform::Vec3 localPosition{0};  ///< its place in the crowd's own frame
};

/// A board tile that the crowd can still capture.
struct BoardTileView {
  platform::Vec3 position{0};  ///< world position of the tile's centre
};

/// Something that knocks a crowd tile out when they meet: an enemy board tile, or an obstacle not
/// yet hit.
struct HazardView {
  platform::Vec3 position{0};  ///< world position of its centre
  float reach = 0;             ///< how far it reaches sideways from there, world units
};

/// The level's end screen as a player sees it.
struct EndScreenView {
  bool won = false;
  /// Screen pixels of its first button a tap would press; none while no button takes taps.
  std::optional<platform::Vec2> button;
  /// Every jewel the level threw has reached the coin counter, so the record holds the level's coins.
  bool rewardsLanded = true;
};

/// The game's state in one read, as the exit dump reports it.
struct GameSnapshot {
  bool present = false;  ///< a GameManager is in the scene; nothing below is set without one
  std::string status;    ///< "NOT_STARTED", "STARTED", "FAILED" or "COMPLETED"
  std::string mode;      ///< "CAPTURE", "ATTACK", "MERGE" or "KICK"
  int recordLevel = 0;   ///< the progress record: levels completed, the zero-based level to play
  float recordCoins = 0;
  std::string world;  ///< the level world loaded, e.g. "Levels/World2"
  bool hasUi = false;
  std::string screen;     ///< the visible panel, e.g. "MENU_PANEL"; "" when none is shown
  std::string hudLevel;   ///< the level label as shown
  std::string hudCoins;   ///< the coin counter as shown
  float hudProgress = 0;  ///< the level bar, 0 to 1
  float hudPower = 0;     ///< the power meter, 0 to 1
  /// Every HUD element's rectangle on the screen, in pixels from the bottom left, by name.
  std::vector<std::pair<std::string, platform::Rect>> hudRects;
  bool hasCrowd = false;
  std::vector<CrowdTileView> tiles;  ///< the formation, in the crowd's order
  int crowdMembers = 0;
  std::optional<platform::Vec3> worldPosition;  ///< where the scrolling level world stands
  float tileCaptureCount = 0;
  std::optional<float> leaderScale;
  float power = 0;  ///< the charge of the kick
  /// The ship's crew (killed members stay counted) and how many were killed, once a ship is in.
  std::optional<int> crew;
  int crewKilled = 0;
};

/// Reads the game for automation. Keep one for as long as the engine runs: it remembers the
/// level's obstacles between calls, found once per level instead of among every object each frame.
class Automation {
 public:
  explicit Automation(platform::Engine& engine);

  /// Whether a GameManager is in the scene.
  bool present() const;
  /// The level has not started: the menu waits for its first press.
  bool waitingToStart() const;
  /// The crowd is out on the board, steered by dragging sideways.
  bool steering() const;
  /// The power phase: taps charge the kick.
  bool kicking() const;
  /// The end screen, while it shows.
  std::optional<EndScreenView> endScreen() const;
  /// The progress record's level (levels completed: the zero-based level to play; the HUD
  /// shows one more) and coins.
  int recordLevel() const;
  float recordCoins() const;

  /// The crowd's formation; empty with no crowd.
  void CrowdTiles(std::vector<CrowdTileView>& out) const;
  /// Where the scrolling level world stands; none with no crowd.
  std::optional<platform::Vec3> WorldPosition() const;
  /// Board tiles that can still be captured (activated, not captured, not enemy, active), in the
  /// level's order.
  void CapturableTiles(std::vector<BoardTileView>& out) const;
  /// What could knock a crowd tile out, of the level's enemy tiles and obstacles, whose centre lies
  /// between `fromZ` and `toZ` (world z, exclusive), in the level's order: enemy tiles first.
  void HazardsBetween(float fromZ, float toZ, std::vector<HazardView>& out);
  /// The most entries any of the three lists above can hold this level: the board's tiles and
  /// the level's obstacles. Finds the obstacles too, so the run's first look for hazards has
  /// nothing to search.
  std::size_t LevelListRoom();

  /// Everything the exit dump reports.
  GameSnapshot Snapshot() const;

 private:
  void FindObstacles(GameManager& gm);

  platform::Engine& engine_;
  platform::Ref<GameManager> obstaclesFoundFor_;
  std::vector<platform::Ref<Obstacle>> levelObstacles_;
};

}  // namespace game
