#pragma once
/// What the player hears and feels when things happen in a level: one call per moment of the
/// game, each choosing its sound, its pitch and its pulse. Lives as long as the engine, so a
/// streak of joins or the music carries across the scene reloads between levels.

#include <string_view>

#include "platform/core/engine.h"

namespace platform {
class AudioSystem;
class Haptics;
}  // namespace platform

namespace game {

enum class Screen;

class GameAudio final : public platform::EngineSystem {
 public:
  /// Made by `engine.System<GameAudio>()`; defines the game's sounds on the engine's audio.
  explicit GameAudio(platform::Engine& engine);
  /// The current engine's.
  static GameAudio& Of();

  void Capture();
  /// Bursts of joins are thinned out, and each one in a streak sounds a little higher.
  void Join();
  void KnockOut();
  void ObstacleHit();
  void EnemyKilled();
  void MemberKilled();
  void CoinLanded();
  /// A tap of the power phase, pitched by the power it has reached (0..1).
  void Tap(float power);
  void Kick();
  void BossFlying();
  void LevelEnd(bool success);
  void Button();
  /// The music that goes with a screen: the menu's loop, the play loop, or quiet on the end screens.
  void ScreenShown(Screen screen);

  /// Joins closer together than this (seconds of game time) make one sound.
  static constexpr double kJoinGap = 0.06;
  /// A streak ends after this long without a join.
  static constexpr double kStreakGap = 0.8;
  /// Each join of a streak raises the pitch by this share, up to kStreakTop joins.
  static constexpr float kStreakStep = 0.04f;
  static constexpr int kStreakTop = 20;

 private:
  void Play(std::string_view name, float rate = 1, float gain = 1);

  platform::Engine& engine_;
  platform::AudioSystem& audio_;
  platform::Haptics& haptics_;
  double lastJoin_ = -1e9;
  double lastJoinSound_ = -1e9;
  int streak_ = 0;
};

}  // namespace game
