// The game's sounds as made, and the cues that play them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/audio/game_audio.h"
#include "game/audio/game_sounds.h"
#include "game/ui/base_screen.h"
#include "platform/audio/audio_system.h"

namespace {

// Checks the game's sound recipes and the cues that play them. The first two tests go through the
// list from GameSounds, synthesising each recipe or working out its tempo. The others use the Cues
// fixture, which calls GameAudio on a bare Engine and reads the effect back from AudioSystem as
// play counts and the current music track.
TEST(GameSounds, EverySoundIsUniquelyNamedAudibleAndUnderFullScale) {
  std::set<std::string> names;
  for (const platform::SoundRecipe& r : game::GameSounds()) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    const platform::Samples s = platform::Synthesize(r.tones, 48000, r.seed);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent or empty result leaves peak at 0 and fails here.
    EXPECT_GT(peak, 0.05f) << r.name;
    EXPECT_LE(peak, 1.0f) << r.name;
  }
}

TEST(GameSounds, MusicLoopsAreWholeBarsLongAndOnTheMusicBus) {
  int loops = 0;
  for (const platform::SoundRecipe& r : game::GameSounds()) {
    if (r.bus != platform::AudioBus::Music) continue;
    ++loops;
    // Four bars of four beats at the loop's tempo, 100 or 128 bpm.
    const float bpm = 16 * 60 / r.length;
    // Sixteen beats last 9.6 s at 100 bpm and 7.5 s at 128, so 960 / 7.5 gives 128.
    EXPECT_TRUE(std::fabs(bpm - 100) < 1e-3 || std::fabs(bpm - 128) < 1e-3) << r.name << " " << bpm;
  }
  EXPECT_EQ(loops, 2);
}

struct Cues : ::testing::Test {
  // Must stay the first member, since the two references below are obtained from it during
  // construction.
  platform::Engine engine;
  game::GameAudio& cues = engine.System<game::GameAudio>();
  platform::AudioSystem& audio = engine.System<platform::AudioSystem>();
  // Moves the clock by hand without ticking the engine.
  void Advance(double seconds) { engine.time().time += seconds; }
};

TEST_F(Cues, EveryMomentPlaysASoundTheGameDefines) {
  cues.Capture();
  cues.Join();
  cues.KnockOut();
  cues.ObstacleHit();
  cues.EnemyKilled();
  cues.MemberKilled();
  cues.CoinLanded();
  cues.Tap(0.5f);
  cues.Kick();
  cues.BossFlying();
  cues.LevelEnd(true);
  cues.LevelEnd(false);
  cues.Button();
  for (const char* name : {"capture", "join", "knockout", "obstacle_hit", "enemy_killed", "member_killed", "coin", "tap", "kick",
                           "boss_flying", "level_complete", "level_failed", "button"}) {
    EXPECT_EQ(audio.PlayCount(name), 1) << name;
  }
}

TEST_F(Cues, AJoinBurstInOneFrameSoundsOnceAndSpacedJoinsEachSound) {
  for (int i = 0; i < 30; ++i) cues.Join();
  EXPECT_EQ(audio.PlayCount("join"), 1);
  // Each join comes one kJoinGap after the last, which must be enough to sound: one from the burst
  // plus five makes 6.
  for (int i = 0; i < 5; ++i) {
    Advance(game::GameAudio::kJoinGap);
    cues.Join();
  }
  EXPECT_EQ(audio.PlayCount("join"), 6);
}

TEST_F(Cues, ScreensChooseTheirMusic) {
  cues.ScreenShown(game::Screen::MENU_PANEL);
  EXPECT_EQ(audio.musicTrack(), "menu");
  cues.ScreenShown(game::Screen::GAME_PLAY_PANEL);
  EXPECT_EQ(audio.musicTrack(), "play");
  cues.ScreenShown(game::Screen::LEVEL_COMPLETE_PANEL);
  EXPECT_EQ(audio.musicTrack(), "");
}

}  // namespace
