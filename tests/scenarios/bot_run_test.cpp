// The built-in player on the shipped first world: it starts the level and steers the crowd over
// the board through the pointer alone.

#include <gtest/gtest.h>

#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "support/bot_scene.h"

namespace {

TEST(ScenarioBotRun, TheBotStartsTheLevelAndCapturesMostOfTheBoard) {
  testsupport::BotScene scene("botrun");
  for (int i = 0; i < 25 * 60; ++i) scene.engine.Tick(1.0 / 60);
  const game::Player& crowd = *game::GameManager::Player();
  EXPECT_EQ(game::GameManager::status(), game::GameManager::Status::STARTED);
  // World0 has seventeen ordinary tiles; a bot that drifted or sat still would take a few.
  EXPECT_GE(crowd.tileCaptureCount, 12);
  EXPECT_GE(crowd.playerCharacters.size(), 10u);
  EXPECT_NE(crowd.world->position().x, 0);
}

}  // namespace
