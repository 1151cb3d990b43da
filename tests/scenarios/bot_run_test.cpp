// The built-in player on the shipped first world: it starts the level and steers the crowd over
// the board through the pointer alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/bot.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace {

TEST(ScenarioBotRun, TheBotStartsTheLevelAndCapturesMostOfTheBoard) {
  const auto data = std::filesystem::temp_directory_path() / ("gridswarmer-botrun-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  {
    platform::Engine engine(platform::EngineSettings{GRIDSWARMER_ASSETS_DIR, data.string(), 1});
    game::Install(engine);
    app::Bot bot(engine);
    engine.SetPointerSource(&bot);
    engine.LoadSceneNow("Main");
    for (int i = 0; i < 25 * 60; ++i) engine.Tick(1.0 / 60);
    const game::Player& crowd = *game::GameManager::Player();
    EXPECT_EQ(game::GameManager::status(), game::GameManager::Status::STARTED);
    // World0 has seventeen ordinary tiles; a bot that drifted or sat still would take a few.
    EXPECT_GE(crowd.tileCaptureCount, 12);
    EXPECT_GE(crowd.playerCharacters.size(), 10u);
    EXPECT_NE(crowd.world->position().x, 0);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
