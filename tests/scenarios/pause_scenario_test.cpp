// Pausing a level in the shipped scene: the pause panel, its buttons, keys, settings and the
// pause the app asks for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game_dump.h"
#include "game/automation.h"
#include "game/flow/game_manager.h"
#include "game/flow/save_file.h"
#include "game/game.h"
#include "game/ui/pause_menu.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/manual_pointer.h"
#include "platform/settings/player_settings.h"
#include "platform/ui/rect_transform.h"

namespace fs = std::filesystem;
using game::GameManager;
using game::PauseMenu;

namespace {

// Hands the keys set in next to one sample and then clears them, so a press lasts a single frame
// and is not repeated on later ones.
struct Keys final : platform::KeySource {
  platform::KeyState next;
  void SampleKeys(long, platform::KeyState& state) override {
    state = next;
    next.Clear();
  }
};

// The scene "Main" driven by a finger and keys, with its own data folder.
struct MainScene {
  // The process id keeps test programs running at once apart. Scenes within one process share the
  // path, so each must be gone before the next begins; the second then finds no save left by the
  // first.
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-pause-" + std::to_string(::getpid()));
  std::unique_ptr<platform::Engine> engine;
  platform::ManualPointerSource finger;
  Keys keys;

  // The game is installed and both input sources are set before the scene loads. The fixed seed,
  // 4, makes two scenes given the same input comparable.
  MainScene() {
    fs::create_directories(dir);
    engine = std::make_unique<platform::Engine>(platform::EngineSettings{GRIDSWARMER_ASSETS_DIR, dir.string(), 4});
    game::Install(*engine);
    engine->SetPointerSource(&finger);
    engine->SetKeySource(&keys);
    engine->LoadSceneNow("Main");
  }
  // The engine goes first, while the folder it was given and the finger and keys it points to
  // still exist. Left to member order, finger and keys would be destroyed before it.
  ~MainScene() {
    engine.reset();
    fs::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  // Press and release each get a frame of their own, so a tap costs two frames.
  void Tap(platform::Vec2 at) {
    finger.Down(at);
    Frames(1);
    finger.Up(at);
    Frames(1);
  }
  // Aims at the middle of the button's rectangle, halfway between opposite corners 0 and 2. A
  // failed ASSERT here leaves only Click, and the calling test runs on.
  void Click(const platform::Ref<platform::Button>& button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name();
    platform::Vec3 c[4];
    button->gameObject().GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  void Press(platform::Key key) {
    keys.next.Press(key);
    Frames(1);
  }
  // Takes 32 frames in all: two for the tap and 30 to let the play screen come up.
  void StartPlaying() {
    Tap({540, 900});
    Frames(30);
    ASSERT_EQ(Screen(), "GAME_PLAY_PANEL");
  }
  std::string Screen() const {
    const game::BaseScreen* s = GameManager::UI() ? GameManager::UI()->VisibleScreen() : nullptr;
    return s ? game::kScreenNames[static_cast<int>(s->Screen())] : "none";
  }
  nlohmann::ordered_json State() const {
    nlohmann::ordered_json d;
    app::AddGameState(game::Automation(*engine).Snapshot(), d);
    return d;
  }
  // Looks the instance up on each call, so a test that reloads the scene does not hold on to the
  // menu of the old one.
  PauseMenu& menu() const { return *PauseMenu::Instance.Get(); }
};

// Both runs must play the same number of frames, as the states are compared whole. The straight
// run plays 400 after the start; the other plays 100 and 299, with one of its two key frames
// making up the 400th. The 200 held frames must add nothing.
TEST(ScenarioPause, APauseHoldsTheLevelAndResumingCarriesOnAsIfItNeverHappened) {
  nlohmann::ordered_json straight, paused;
  {
    MainScene scene;
    scene.StartPlaying();
    scene.Frames(400);
    straight = scene.State();
  }
  {
    MainScene scene;
    scene.StartPlaying();
    scene.Frames(100);
    scene.Press(platform::Key::Escape);
    EXPECT_TRUE(scene.engine->paused());
    const nlohmann::ordered_json atPause = scene.State();
    const double time = scene.engine->time().time;
    scene.Frames(200);
    EXPECT_EQ(scene.State(), atPause);
    EXPECT_EQ(scene.engine->time().time, time);
    EXPECT_TRUE(scene.engine->System<platform::AudioSystem>().paused());
    scene.Press(platform::Key::P);
    EXPECT_FALSE(scene.engine->paused());
    scene.Frames(299);
    paused = scene.State();
  }
  EXPECT_EQ(paused, straight);
}

TEST(ScenarioPause, ThePanelsButtonsResumeRestartAndGoHome) {
  MainScene scene;
  scene.StartPlaying();
  scene.Click(scene.menu().pauseBtn);
  ASSERT_TRUE(scene.engine->paused());
  scene.Click(scene.menu().resumeBtn);
  EXPECT_FALSE(scene.engine->paused());
  scene.Frames(5);

  // Restart leads straight into a started level without a tap on the menu, while home, below,
  // waits on the menu unstarted. Both must also lift the pause.
  scene.Click(scene.menu().pauseBtn);
  scene.Click(scene.menu().restartBtn);
  scene.Frames(2);
  EXPECT_FALSE(scene.engine->paused());
  EXPECT_EQ(scene.Screen(), "GAME_PLAY_PANEL");
  EXPECT_EQ(GameManager::status(), GameManager::Status::STARTED);

  scene.Press(platform::Key::P);
  scene.Click(scene.menu().homeBtn);
  scene.Frames(2);
  EXPECT_FALSE(scene.engine->paused());
  EXPECT_EQ(scene.Screen(), "MENU_PANEL");
  EXPECT_EQ(GameManager::status(), GameManager::Status::NOT_STARTED);
}

TEST(ScenarioPause, LosingFocusPausesOnlyAPlayedLevel) {
  MainScene scene;
  // A request made on the menu must be dropped rather than kept until a level starts.
  scene.engine->RequestPause();
  scene.Frames(2);
  EXPECT_FALSE(scene.engine->paused());
  EXPECT_EQ(scene.Screen(), "MENU_PANEL");
  scene.StartPlaying();
  scene.engine->RequestPause();
  scene.Frames(1);
  EXPECT_TRUE(scene.engine->paused());
}

TEST(ScenarioPause, SettingsFromThePausePanelSwitchAndReturn) {
  MainScene scene;
  scene.StartPlaying();
  scene.Press(platform::Key::Escape);
  scene.Click(scene.menu().settingsBtn);
  game::SettingsPanel& settings = *scene.menu().settings.Get();
  ASSERT_TRUE(settings.open());
  scene.Click(settings.soundBtn);
  scene.Click(settings.qualityBtn);
  const platform::SettingsValues values = scene.engine->System<platform::PlayerSettings>().values();
  EXPECT_FALSE(values.sound);
  EXPECT_EQ(values.quality, platform::GraphicsQuality::Low);
  // Checked with the panel still open, so a switch has to reach the disk at once, not on closing.
  EXPECT_TRUE(fs::exists(scene.dir / "settings.json"));
  // Escape backs out of the settings to the pause panel, then resumes.
  scene.Press(platform::Key::Escape);
  EXPECT_FALSE(settings.open());
  EXPECT_TRUE(scene.engine->paused());
  scene.Press(platform::Key::Escape);
  EXPECT_FALSE(scene.engine->paused());
}

TEST(ScenarioPause, ResettingProgressFromTheMenuAsksFirstThenSavesAFreshRecord) {
  MainScene scene;
  GameManager::PlayerData().level = 3;
  GameManager::PlayerData().coins = 42;
  GameManager::Save();
  // LoadScene, unlike LoadSceneNow, is followed by frames in which the load takes place. The HUD
  // counts from one, so stored level 3 reads "LEVEL 4".
  scene.engine->LoadScene("Main");
  scene.Frames(2);
  EXPECT_EQ(scene.State()["hud"]["level"], "LEVEL 4");
  scene.Click(scene.menu().menuSettingsBtn);
  game::SettingsPanel& settings = *scene.menu().settings.Get();
  // Taps on the open panel are not taps on the menu beneath.
  scene.Tap({540, 1700});
  EXPECT_EQ(GameManager::status(), GameManager::Status::NOT_STARTED);
  // Refusing must leave the file as it was, hence level 3 is read back from disk. The question has
  // to be asked anew before yes can be clicked.
  scene.Click(settings.resetBtn);
  scene.Click(settings.confirmNoBtn);
  EXPECT_EQ(game::SaveFile::Load().level, 3);
  scene.Click(settings.resetBtn);
  scene.Click(settings.confirmYesBtn);
  scene.Frames(2);
  EXPECT_EQ(game::SaveFile::Load().level, 0);
  EXPECT_EQ(game::SaveFile::Load().coins, 0);
  EXPECT_EQ(scene.State()["hud"]["level"], "LEVEL 1");
  EXPECT_EQ(scene.Screen(), "MENU_PANEL");
}

}  // namespace
