// The shipped level's run as the HUD tells it: the bar follows the crowd's way to the flag, the
// first level teaches the drag until the player drags, and a run of captures earns praise.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "game/ui/play_hints.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/input/manual_pointer.h"

using game::GameManager;
using namespace platform;

namespace {

struct ShippedRun {
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("gridswarmer-hints-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  ManualPointerSource finger;

  explicit ShippedRun(int level = 0) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine = std::make_unique<Engine>(EngineSettings{GRIDSWARMER_ASSETS_DIR, data.string(), 1});
    game::Install(*engine);
    engine->SetPointerSource(&finger);
    engine->LoadSceneNow("Main");
    GameManager::PlayerData().level = level;
  }
  ~ShippedRun() {
    engine.reset();
    std::filesystem::remove_all(data);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine->Tick(1.0 / 60);
  }
  game::UIManager& ui() { return *GameManager::UI(); }
  game::PlayHints& hints() { return *ui().gameObject().GetComponent<game::PlayHints>(); }
};

float FlagDistance(Engine& engine) {
  return engine.FindWithTag("Flag")->transform().position().z - GameManager::Player()->transform().position().z;
}

TEST(LevelBar, FollowsTheCrowdsWayToTheFlagAndIsFullWhenItGetsThere) {
  ShippedRun run;
  const float start = FlagDistance(*run.engine);
  GameManager::StartGame();
  float last = 0;
  for (int second = 1; second <= 10; ++second) {
    run.Run(1);
    const float bar = run.ui().slider->value();
    // Steps of a hundredth and a 0.3 s tween behind the crowd.
    EXPECT_NEAR(bar, 1 - FlagDistance(*run.engine) / start, 0.03f) << second << " s";
    EXPECT_GE(bar, last);
    last = bar;
  }
  EXPECT_GT(last, 0.25f);
  GameManager::Player()->pirateShipReached = true;
  run.Run(0.5);
  EXPECT_FLOAT_EQ(run.ui().slider->value(), 1);
}

TEST(FirstLevelHints, TheHandLoopsUntilTheFirstDragAndTheHintFadesAfterIt) {
  ShippedRun run;
  game::UIManager& ui = run.ui();
  EXPECT_FALSE(ui.handIcon->gameObject().activeSelf());
  // The menu's press starts the level and stays held without moving: not a drag yet.
  run.finger.Down({540, 800});
  run.Run(1);
  ASSERT_EQ(GameManager::status(), GameManager::Status::STARTED);
  EXPECT_TRUE(run.hints().teaching());
  EXPECT_TRUE(ui.handIcon->gameObject().activeSelf());
  EXPECT_TRUE(ui.tutorialTxt->gameObject().activeSelf());
  const Vec3 a = ui.HandIconPosition();
  run.Run(0.35);
  EXPECT_GT(glm::distance(a, ui.HandIconPosition()), 50.0f) << "the hand shows the drag";

  run.finger.Move({600, 800});
  run.Run(0.1);
  EXPECT_FALSE(run.hints().teaching());
  EXPECT_FALSE(ui.handIcon->gameObject().activeSelf());
  EXPECT_TRUE(ui.tutorialTxt->gameObject().activeSelf()) << "fading, not cut";
  run.Run(1);
  EXPECT_FALSE(ui.tutorialTxt->gameObject().activeSelf());
}

TEST(FirstLevelHints, LaterLevelsShowNeitherHandNorHint) {
  ShippedRun run(4);
  GameManager::StartGame();
  run.Run(1);
  EXPECT_FALSE(run.hints().teaching());
  EXPECT_FALSE(run.ui().handIcon->gameObject().activeSelf());
  EXPECT_FALSE(run.ui().tutorialTxt->gameObject().activeSelf());
}

TEST(Compliments, EveryThirdCaptureInARowIsPraisedAndAKnockoutStartsTheCountAgain) {
  ShippedRun run(4);
  GameManager::StartGame();
  game::Player& crowd = *GameManager::Player();
  crowd.speed = 0;  // the board stands still: only the captures the test makes count
  run.Run(0.1);
  game::UIManager& ui = run.ui();
  const float before = crowd.tileCaptureCount;
  crowd.tileCaptureCount = before + 2;
  run.Run(0.1);
  EXPECT_EQ(ui.complimentTxt->text(), "");
  crowd.tileCaptureCount = before + 3;
  run.Run(0.1);
  EXPECT_EQ(ui.complimentTxt->text(), "GREAT!");
  EXPECT_FLOAT_EQ(ui.complimentTxt->color().a, 1);
  // A tile knocked out of the formation, then two more captures: no praise yet.
  ASSERT_GT(crowd.tiles.size(), 0u);
  const Ref<game::Tile> lost = crowd.tiles.back();
  crowd.tiles.pop_back();
  crowd.tileCaptureCount = before + 5;
  run.Run(2);
  EXPECT_EQ(run.hints().captureStreak(), 2);
  EXPECT_FLOAT_EQ(ui.complimentTxt->color().a, 0) << "the praise shows for 1.5 s";
  crowd.tiles.push_back(lost);
  crowd.tileCaptureCount = before + 6;
  run.Run(0.1);
  EXPECT_EQ(ui.complimentTxt->text(), "AWESOME!");
}

}  // namespace
