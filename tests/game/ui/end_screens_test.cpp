// The shipped scene's end screens: the level-end panel shows, and a tap on its button through
// the pointer reloads "Main" at the next level (after a win) or the same one (after a loss).

#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>

#include "game/camera/racer_camera.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/layers.h"
#include "platform/input/manual_pointer.h"
#include "platform/services/game_analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace fs = std::filesystem;
using namespace platform;
using game::GameManager;

namespace {

// What the pointer would press at `at`: the first element on the UI layer there.
SceneObject* UIManagerHit(Vec2 at);

struct ShippedLevel {
  fs::path data = fs::temp_directory_path() / ("gridswarmer-end-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  ManualPointerSource pointer;

  ShippedLevel() {
    fs::remove_all(data);
    fs::create_directories(data);
    engine = std::make_unique<Engine>(EngineSettings{GRIDSWARMER_FIXTURES_DIR "/../../assets", data.string(), 1});
    game::Install(*engine);
    engine->System<GameAnalyticsService>().SetSdk(std::make_unique<RecordingGameAnalytics>());
    engine->SetPointerSource(&pointer);
    engine->LoadSceneNow("Main");
  }
  ~ShippedLevel() {
    // A reference left in the static past the engine would outlive the engine's bookkeeping.
    GameManager::Instance = nullptr;
    engine.reset();
    fs::remove_all(data);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60.0);
  }
  void Tap(Vec2 at) {
    pointer.Down(at);
    Frames(1);
    pointer.Up(at);
    Frames(2);
  }
  static Vec2 Centre(const Button& button) {
    Vec3 corners[4];
    button.gameObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
    return Vec2((corners[0] + corners[2]) * 0.5f);
  }
  static std::string Shown() {
    const game::BaseScreen* visible = GameManager::UI()->VisibleScreen();
    return visible ? game::kScreenNames[static_cast<int>(visible->Screen())] : "(none)";
  }
};

SceneObject* UIManagerHit(Vec2 at) {
  std::vector<RaycastResult> hits;
  EventSystem::current().RaycastAll(at, hits);
  for (const RaycastResult& hit : hits) {
    if (hit.layer == Layers::NameToLayer("UI")) return hit.gameObject.Get();
  }
  return nullptr;
}

TEST(ShippedEndScreens, TheirButtonsReloadMainAtTheNextOrTheSameLevel) {
  const struct {
    bool won;
    const char* panel;
    const char* labelAfter;
  } cases[] = {{true, "LEVEL_COMPLETE_PANEL", "LEVEL 2"}, {false, "LEVEL_FAILED_PANEL", "LEVEL 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    ShippedLevel level;
    level.Frames(2);
    level.Tap({540, 900});
    ASSERT_EQ(ShippedLevel::Shown(), "GAME_PLAY_PANEL");
    const Ref<GameManager> first = GameManager::Instance;

    GameManager::GameOver(c.won);
    level.Frames(30);
    ASSERT_EQ(ShippedLevel::Shown(), c.panel);
    game::BaseScreen* panel = GameManager::UI()->VisibleScreen();
    const Button* button = c.won ? dynamic_cast<game::LevelCompletePanel&>(*panel).nextBtn.Get()
                                 : dynamic_cast<game::LevelFailedPanel&>(*panel).retryBtn.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(UIManagerHit(ShippedLevel::Centre(*button)), &button->gameObject());

    level.Tap(ShippedLevel::Centre(*button));
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_EQ(first.Get(), nullptr);  // the old scene is gone
    EXPECT_EQ(ShippedLevel::Shown(), "MENU_PANEL");
    EXPECT_EQ(GameManager::UI()->levelTxt->text(), c.labelAfter);
  }
}

}  // namespace
