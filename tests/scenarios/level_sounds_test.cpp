// A level played by the bot over the null audio device: the sounds it would make.

#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "support/bot_scene.h"

namespace {

TEST(ScenarioLevelSounds, APlayedLevelCapturesJoinsAndEndsAudibly) {
  testsupport::BotScene scene("sounds");
  const platform::AudioSystem& audio = scene.engine.System<platform::AudioSystem>();
  EXPECT_EQ(audio.musicTrack(), "menu");
  for (int i = 0; i < 120 * 60 && scene.bot.levelsEnded() == 0; ++i) scene.engine.Tick(1.0 / 60);
  ASSERT_EQ(scene.bot.levelsEnded(), 1);
  EXPECT_FALSE(audio.playing());
  EXPECT_GT(audio.PlayCount("capture"), 5);
  EXPECT_GT(audio.PlayCount("join"), 5);
  // Joins come in bursts; they are thinned, never one sound per new member.
  EXPECT_LT(audio.PlayCount("join"), 200);
  EXPECT_EQ(audio.PlayCount("level_complete") + audio.PlayCount("level_failed"), 1);
  EXPECT_EQ(audio.musicTrack(), "");
}

}  // namespace
