#pragma once
/// The built-in player (`--bot`): a finger on the screen. It reads the game only through
/// game/automation.h and acts only through the pointer, as a player would: a tap on the menu, a
/// held drag to steer towards the nearest tile ahead and clear of enemy tiles and obstacles, taps
/// in the power phase, and a tap on the end screen's button.

#include <vector>

#include "game/automation.h"
#include "platform/core/engine.h"
#include "platform/input/manual_pointer.h"

namespace app {

/// How one level the bot played went.
struct LevelSummary {
  int level = 0;  ///< the level's number as the HUD shows it, 1 for the first
  bool won = false;
  double seconds = 0;    ///< game time from the start of play to the end screen
  float coins = 0;       ///< coins the level brought in
  float totalCoins = 0;  ///< the record's coins at its end
};

class Bot final : public platform::PointerSource {
 public:
  explicit Bot(platform::Engine& engine) : engine_(engine), game_(engine) {}

  /// Decides this frame's finger and feeds it to the pointer.
  void Sample(long frame, platform::PointerState& state) override;

  /// Levels that have ended (won or lost) since the bot started.
  int levelsEnded() const { return static_cast<int>(levels_.size()); }
  /// Those levels, in the order played.
  const std::vector<LevelSummary>& levels() const { return levels_; }

 private:
  /// Which way to drag, -1, 0 or +1, to bring the crowd's tiles over the nearest ordinary tile
  /// ahead while keeping them clear of what would knock a tile out.
  int SteeringDirection();
  void ReserveForLevel();
  void Hold(platform::Vec2 at);
  void Release();
  void Tap(long frame, platform::Vec2 at);
  bool PressEndScreenButton(long frame);
  void NoteLevelStart();

  platform::Engine& engine_;
  game::Automation game_;
  platform::ManualPointerSource finger_;
  bool held_ = false;
  platform::Vec2 anchor_{0, 0};
  bool endSeen_ = false;
  bool endCounted_ = false;  // the level's summary is in levels_
  long endSeenFrame_ = -1;
  bool levelRunning_ = false;
  LevelSummary current_;
  std::vector<LevelSummary> levels_;
  // Kept between frames so steady play allocates nothing.
  std::vector<game::CrowdTileView> crowd_;
  std::vector<game::BoardTileView> targets_;
  std::vector<game::HazardView> hazards_;
  std::vector<float> columns_;
};

}  // namespace app
