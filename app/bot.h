#pragma once
/// The built-in player (`--bot`): a finger on the screen. It reads the game to decide and acts
/// only through the pointer, as a player would: a tap on the menu, a held drag to steer towards
/// the nearest tile ahead and clear of enemy tiles and obstacles, taps in the power phase, and
/// a tap on the end screen's button.

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/manual_pointer.h"

namespace game {
class GameManager;
class Obstacle;
}  // namespace game

namespace app {

class Bot final : public platform::PointerSource {
 public:
  explicit Bot(platform::Engine& engine) : engine_(engine) {}

  /// Decides this frame's finger and feeds it to the pointer.
  void Sample(long frame, platform::PointerState& state) override;

  /// Levels that have ended (won or lost) since the bot started.
  int levelsEnded() const { return levelsEnded_; }

  /// Something ahead that knocks a tile out: its world x, how far it reaches sideways, its z.
  struct Danger {
    float x;
    float reach;
    float z;
  };
  /// Lists a decision fills in, kept from frame to frame so that steering allocates nothing.
  struct Scratch {
    std::vector<float> columns;  // world x of every formation tile
    std::vector<Danger> dangers;
  };
  /// Which way to drag, -1, 0 or +1, to bring the crowd's tiles over the nearest ordinary tile
  /// ahead while keeping them clear of what would knock a tile out. Public for the tests.
  static int SteeringDirection();

 private:
  /// As above, dodging `obstacles`.
  static int SteeringDirection(const std::vector<game::Obstacle*>& obstacles, Scratch& scratch);
  /// The level's obstacles now in play, in creation order. They come with the level world, so
  /// they are looked for once per scene instead of among every object each frame.
  const std::vector<game::Obstacle*>& Obstacles();
  void Hold(platform::Vec2 at);
  void Release();
  void Tap(long frame, platform::Vec2 at);
  bool PressEndScreenButton(long frame);

  platform::Engine& engine_;
  platform::ManualPointerSource finger_;
  bool held_ = false;
  platform::Vec2 anchor_{0, 0};
  bool endCounted_ = false;
  long endSeenFrame_ = -1;
  int levelsEnded_ = 0;
  platform::Ref<game::GameManager> obstaclesFoundFor_;
  std::vector<platform::Ref<game::Obstacle>> levelObstacles_;
  std::vector<game::Obstacle*> liveObstacles_;
  Scratch scratch_;
};

}  // namespace app
