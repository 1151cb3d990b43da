// The part of the level the developer tools count a frame in, on the shipped scene.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/play_phase.h"
#include "app/session.h"
#include "game/flow/game_manager.h"

namespace fs = std::filesystem;
using game::GameManager;

namespace {

// A level's end, won or lost, is the end screens' part, whatever mode the finale left behind.
TEST(PlayPhase, TheMenuTheRunAndTheEndOfALevelWonOrLostAreToldApart) {
  const fs::path data = fs::temp_directory_path() / ("gridswarmer-phase-" + std::to_string(::getpid()));
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    fs::remove_all(data);
    app::Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = data.string();
    app::Session session(options);
    ASSERT_EQ(session.error(), "");
    session.engine().LoadSceneNow(options.scene);
    EXPECT_EQ(app::CurrentPlayPhase(), app::PlayPhase::Menu);
    GameManager::StartGame();
    EXPECT_EQ(app::CurrentPlayPhase(), app::PlayPhase::Run);
    GameManager::mode(GameManager::Mode::KICK);
    EXPECT_EQ(app::CurrentPlayPhase(), app::PlayPhase::Merge);
    GameManager::GameOver(won);
    EXPECT_EQ(app::CurrentPlayPhase(), app::PlayPhase::Ended);
    // The next level's start-up begins at the menu again.
    session.engine().LoadScene(options.scene);
    session.engine().Tick(1.0 / 60.0);
    EXPECT_EQ(app::CurrentPlayPhase(), app::PlayPhase::Menu);
  }
  fs::remove_all(data);
}

}  // namespace
