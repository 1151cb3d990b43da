/*
 * Turns moments of the game into named sounds, haptic pulses and music tracks. The constructor
 * registers the recipes from GameSounds(), so each name played here has to match a name given
 * there. Joins alone keep state between calls, a streak and two timestamps in game time.
 */
#include "game/audio/game_audio.h"

#include <algorithm>

#include "game/audio/game_sounds.h"
#include "game/ui/base_screen.h"
#include "platform/audio/audio_system.h"
#include "platform/haptics/haptics.h"
#include "platform/settings/player_settings.h"

namespace game {

GameAudio::GameAudio(platform::Engine& engine)
    : engine_(engine), audio_(engine.System<platform::AudioSystem>()), haptics_(engine.System<platform::Haptics>()) {
  audio_.Define(GameSounds());
  // The player's switches hold from the first sound on.
  engine.System<platform::PlayerSettings>();
}

GameAudio& GameAudio::Of() { return platform::Engine::Current().System<GameAudio>(); }

void GameAudio::Play(std::string_view name, float rate, float gain) { audio_.Play(name, rate, gain); }

void GameAudio::Capture() {
  Play("capture");
  haptics_.Pulse(0.3f, 0.03f);
}

// Joins at 0, 0.03 and 0.07 s sound at 0 (rate 1) and at 0.07 (rate 1.08): the middle one is
// silent but still counts towards the streak. The gap is measured from the last join heard, so a
// steady burst goes on sounding. The rate tops out at 1.8.
void GameAudio::Join() {
  const double now = engine_.time().time;
  streak_ = now - lastJoin_ <= kStreakGap ? std::min(streak_ + 1, kStreakTop) : 0;
  lastJoin_ = now;
  if (now - lastJoinSound_ < kJoinGap) return;
  lastJoinSound_ = now;
  Play("join", 1 + kStreakStep * static_cast<float>(streak_));
}

void GameAudio::KnockOut() {
  Play("knockout");
  haptics_.Pulse(0.7f, 0.08f);
}

void GameAudio::ObstacleHit() { Play("obstacle_hit"); }
void GameAudio::EnemyKilled() { Play("enemy_killed", 1, 0.8f); }
void GameAudio::MemberKilled() { Play("member_killed", 1, 0.8f); }
void GameAudio::CoinLanded() { Play("coin", 1, 0.7f); }
// Power 0, 0.5 and 1 give rates 0.8, 1.2 and 1.6; power is clamped first.
void GameAudio::Tap(float power) { Play("tap", 0.8f + 0.8f * std::clamp(power, 0.0f, 1.0f)); }

void GameAudio::Kick() {
  Play("kick");
  haptics_.Pulse(1.0f, 0.12f);
}

void GameAudio::BossFlying() { Play("boss_flying"); }
void GameAudio::LevelEnd(bool success) { Play(success ? "level_complete" : "level_failed"); }
void GameAudio::Button() { Play("button"); }

void GameAudio::ScreenShown(Screen screen) {
  switch (screen) {
    case Screen::MENU_PANEL: audio_.PlayMusic("menu"); return;
    case Screen::GAME_PLAY_PANEL: audio_.PlayMusic("play"); return;
    default: audio_.PlayMusic(""); return;
  }
}

}  // namespace game
