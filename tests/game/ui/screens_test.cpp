// The four panels: which one shows, how they fade, the menu's tap and the end panels' buttons.

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "game/camera/racer_camera.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "platform/core/trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/game/ui/hud_scene.h"

namespace fs = std::filesystem;
using namespace platform;
using hud_test::HudScene;

namespace {

// The length of one frame. The fade arithmetic below counts in these steps, so a default fade of
// 0.5 s is 30 steps and one of 0.25 s is 15.
constexpr float kStep = 1.0f / 60.0f;

// All four panels, menu first, each hidden by Init as at scene start.
struct FourPanels : HudScene {
  // These initialisers run in declaration order, after the base scene is built and before the
  // constructor's body, so all the panels exist when Init looks for them. Changing the order of
  // the fields changes the order of the panels in the hierarchy.
  game::MenuPanel* menu = &Panel<game::MenuPanel>(game::Screen::MENU_PANEL, 0);
  game::GamePanel* play = &Panel<game::GamePanel>(game::Screen::GAME_PLAY_PANEL, 0);
  game::LevelCompletePanel* complete = &Panel<game::LevelCompletePanel>(game::Screen::LEVEL_COMPLETE_PANEL, 0);
  game::LevelFailedPanel* failed = &Panel<game::LevelFailedPanel>(game::Screen::LEVEL_FAILED_PANEL, 0);

  explicit FourPanels(EngineSettings settings = {}) : HudScene(std::move(settings)) { ui->Init(); }

  static CanvasGroup& Group(game::BaseScreen& panel) { return *panel.gameObject().GetComponent<CanvasGroup>(); }
  // Lists names in the order of ui->screens, so it can see only panels that Init found. Each panel
  // object is named after its screen, which lets tests compare with names such as MENU_PANEL.
  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    for (const auto& panel : ui->screens) {
      if (panel->gameObject().activeSelf()) names.push_back(panel->gameObject().name());
    }
    return names;
  }
};

using Names = std::vector<std::string>;

TEST(Screens, InitFindsTheActivePanelsInHierarchyOrderAndHidesThem) {
  HudScene s;
  SceneObject& group = s.Element("Group");
  // Nested under a group that was created before the menu. Finding it first shows that the search
  // goes down into a branch before it moves on to the next sibling.
  auto& inner = s.Panel<game::GamePanel>(game::Screen::GAME_PLAY_PANEL, 1, 0.5f, &group.transform());
  auto& menu = s.Panel<game::MenuPanel>(game::Screen::MENU_PANEL);
  auto& parked = s.Panel<game::LevelFailedPanel>(game::Screen::LEVEL_FAILED_PANEL);
  parked.gameObject().SetActive(false);

  s.ui->Init();

  ASSERT_EQ(s.ui->screens.size(), 2u);
  EXPECT_EQ(s.ui->screens[0].Get(), &inner);
  EXPECT_EQ(s.ui->screens[1].Get(), &menu);
  EXPECT_FALSE(inner.gameObject().activeSelf());
  EXPECT_FALSE(menu.gameObject().activeSelf());
  // A panel inactive at Init is never found, so switching to it shows nothing.
  s.ui->SwitchScreen(game::Screen::LEVEL_FAILED_PANEL);
  EXPECT_FALSE(parked.gameObject().activeSelf());
  EXPECT_EQ(s.ui->VisibleScreen(), nullptr);
}

TEST(Screens, SwitchShowsExactlyOnePanelAndTracesIt) {
  FourPanels s;
  std::vector<std::string> traced;
  s.engine.trace().SetSink([&](const nlohmann::ordered_json& e) {
    // Other events may pass through the same sink; only the screen names are kept, in the order
    // they arrive.
    if (e["event"] == "screen") traced.push_back(e["screen"]);
  });
  const struct {
    game::Screen to;
    const char* shown;
  } steps[] = {{game::Screen::MENU_PANEL, "MENU_PANEL"},
               {game::Screen::GAME_PLAY_PANEL, "GAME_PLAY_PANEL"},
               {game::Screen::LEVEL_FAILED_PANEL, "LEVEL_FAILED_PANEL"},
               {game::Screen::LEVEL_COMPLETE_PANEL, "LEVEL_COMPLETE_PANEL"}};
  for (const auto& step : steps) {
    s.ui->SwitchScreen(step.to);
    // One frame is far shorter than the fade, so finding a single visible panel also shows that
    // the old one is hidden at once and does not fade out beside the new one.
    s.Frame();
    EXPECT_EQ(s.Visible(), Names{step.shown});
  }
  EXPECT_EQ(traced, (Names{"MENU_PANEL", "GAME_PLAY_PANEL", "LEVEL_FAILED_PANEL", "LEVEL_COMPLETE_PANEL"}));
}

TEST(Screens, ShowingParksThePanelAtTheCentre) {
  FourPanels s;
  RectTransform& rect = *s.failed->gameObject().GetComponent<RectTransform>();
  rect.SetAnchoredPosition({2000, -700});
  s.ui->SwitchScreen(game::Screen::LEVEL_FAILED_PANEL);
  // Checked without running a frame: the move to the centre happens inside the switch, wherever
  // the panel was laid out.
  EXPECT_EQ(rect.anchoredPosition(), Vec2(0, 0));
}

TEST(Screens, TwoPanelsForOneScreenShowTheFirst) {
  HudScene s;
  auto& first = s.Panel<game::GamePanel>(game::Screen::GAME_PLAY_PANEL);
  auto& second = s.Panel<game::GamePanel>(game::Screen::GAME_PLAY_PANEL);
  s.ui->Init();
  s.ui->SwitchScreen(game::Screen::GAME_PLAY_PANEL);
  // Both panels match the screen, and the one earlier in the hierarchy wins.
  EXPECT_TRUE(first.gameObject().activeSelf());
  EXPECT_FALSE(second.gameObject().activeSelf());
}

TEST(Fade, InRisesFromTheCurrentAlphaEachFrameThenTakesThePointer) {
  FourPanels s;
  CanvasGroup& group = FourPanels::Group(*s.menu);
  group.SetAlpha(0.2f);
  s.Frame();  // the step inside the call is the running frame's
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  // The first step runs inside the call.
  EXPECT_NEAR(group.alpha(), 0.2f + 0.8f * kStep / 0.5f, 1e-4);
  EXPECT_TRUE(group.interactable());  // left as it was until the fade ends
  // Cleared by hand so that the end of the fade has something to set. If the flags were written on
  // every step, the check ten frames later would find them true.
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  s.Frames(10);
  // Eleven steps: one inside the call and ten from the frames. With 30 steps to a fade this gives
  // 0.2 + 0.8 * 11 / 30, about 0.493.
  EXPECT_NEAR(group.alpha(), 0.2f + 0.8f * 11 * kStep / 0.5f, 1e-3);
  EXPECT_FALSE(group.interactable());
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  EXPECT_TRUE(group.interactable());
  EXPECT_TRUE(group.blocksRaycasts());
}

TEST(Fade, OutFallsToZeroThenLetsGoAndDeactivates) {
  FourPanels s;
  s.menu->duration = 0.25f;
  CanvasGroup& group = FourPanels::Group(*s.menu);
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  // Longer than the 0.25 s fade, so the way out starts from a full alpha of 1.
  s.Run(0.3f);
  // Passing false asks for a fade instead of an immediate hide. Its first step runs inside the
  // call, so six more frames make seven of 15 steps and leave 1 - 7 / 15, about 0.533.
  s.menu->Hide(false);
  s.Frames(6);
  EXPECT_TRUE(s.menu->gameObject().activeSelf());
  EXPECT_NEAR(group.alpha(), 1 - 7 * kStep / 0.25f, 1e-3);
  s.Run(0.25f);
  EXPECT_FLOAT_EQ(group.alpha(), 0);
  EXPECT_FALSE(group.interactable());
  EXPECT_FALSE(group.blocksRaycasts());
  // The panel must stay active until the last step, because it is still visible while it fades.
  EXPECT_FALSE(s.menu->gameObject().activeSelf());
}

TEST(Fade, WithoutDurationSetsTheFlagsAtOnceAndLeavesAlpha) {
  // Zero and negative durations must behave alike; neither may reach a division by the duration.
  for (const float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    FourPanels s;
    CanvasGroup& group = FourPanels::Group(*s.menu);
    s.menu->duration = duration;
    // A value at neither end of a fade, so any write to alpha would show.
    group.SetAlpha(0.4f);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);

    s.ui->SwitchScreen(game::Screen::MENU_PANEL);
    EXPECT_FLOAT_EQ(group.alpha(), 0.4f);
    EXPECT_TRUE(group.interactable());
    EXPECT_TRUE(group.blocksRaycasts());

    s.menu->Hide(false);
    EXPECT_FLOAT_EQ(group.alpha(), 0.4f);
    EXPECT_FALSE(group.interactable());
    EXPECT_FALSE(group.blocksRaycasts());
    // With no duration even the fading form of Hide finishes inside the call, with no frame in
    // between.
    EXPECT_FALSE(s.menu->gameObject().activeSelf());
  }
}

TEST(Fade, SwitchingToTheVisiblePanelRestartsItsFadeFromWhereItWas) {
  FourPanels s;
  CanvasGroup& group = FourPanels::Group(*s.menu);
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  // With the step inside the call this makes 15 of 30, so the alpha is near one half.
  s.Frames(14);
  const float reached = group.alpha();
  ASSERT_GT(reached, 0.4f);
  ASSERT_LT(reached, 0.6f);

  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  EXPECT_TRUE(s.menu->gameObject().activeSelf());
  EXPECT_NEAR(group.alpha(), reached + (1 - reached) * kStep / 0.5f, 1e-4);
  // A whole new fade: it needs its full duration again.
  s.Run(0.45f);
  // The old fade had about 0.25 s left and would have finished by now. The new one has done 28 of
  // its 30 steps, covering the remaining half more slowly.
  EXPECT_LT(group.alpha(), 1);
  s.Run(0.1f);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
}

TEST(Fade, AnImmediateHideStopsTheFadeAndKeepsItsAlpha) {
  FourPanels s;
  CanvasGroup& group = FourPanels::Group(*s.play);
  s.ui->SwitchScreen(game::Screen::GAME_PLAY_PANEL);
  s.Frames(5);
  const float reached = group.alpha();
  // Switching hides the play panel immediately, about a fifth of the way into its fade.
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  s.Run(1);
  // A second later the alpha has not moved, so the stopped fade does not run on behind the hidden
  // panel. The next showing would rise from this value.
  EXPECT_FLOAT_EQ(group.alpha(), reached);
  EXPECT_FALSE(s.play->gameObject().activeSelf());
}

// The menu's tap goes through the game manager; one that never ran its start-up stands in.
struct MenuScene : FourPanels {
  game::GameManager* manager = nullptr;
  MenuScene() {
    SceneObject& obj = engine.CreateObject("GameManager");
    // Must come before AddComponent: on an inactive object the manager does not start up, so the
    // references are filled in by hand below.
    obj.SetActive(false);
    manager = &obj.AddComponent<game::GameManager>();
    manager->ui = ui;
    game::GameManager::Instance = manager;
    // The status is static and survives from one test to the next, so it has to be reset here.
    game::GameManager::status(game::GameManager::Status::NOT_STARTED);
  }
  // A reference left in the static past the engine would outlive the engine's bookkeeping.
  ~MenuScene() { game::GameManager::Instance = nullptr; }
  // Press and release each get a frame of their own, so the game sees both states.
  void Tap() {
    pointer.Down({540, 300});
    Frame();
    pointer.Up({540, 300});
    Frame();
  }
};

TEST(MenuTap, MidFadeSwitchesToPlayAndStartsTheLevelOnce) {
  MenuScene s;
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  s.Frames(5);
  ASSERT_LT(FourPanels::Group(*s.menu).alpha(), 1);

  s.Tap();
  EXPECT_EQ(s.Visible(), Names{"GAME_PLAY_PANEL"});
  EXPECT_EQ(game::GameManager::status(), game::GameManager::Status::STARTED);
  // Nothing left over from the menu's fade or the tap may change the panel again.
  s.Run(1);
  EXPECT_EQ(s.Visible(), Names{"GAME_PLAY_PANEL"});
}

TEST(MenuTap, NoPressNoStart) {
  MenuScene s;
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  s.pointer.Move({540, 300});
  s.Run(1);
  EXPECT_EQ(s.Visible(), Names{"MENU_PANEL"});
  EXPECT_EQ(game::GameManager::status(), game::GameManager::Status::NOT_STARTED);
}

// The end panels' buttons reload "Main"; a scene file of that name lets the reload happen.
struct ButtonScene {
  // The process id keeps parallel test runs apart. Within one process every ButtonScene uses the
  // same folder, so two must not be alive together.
  fs::path root = fs::temp_directory_path() / ("gridswarmer-hud-" + std::to_string(::getpid()));
  std::unique_ptr<HudScene> hud;
  game::LevelCompletePanel* complete = nullptr;
  game::LevelFailedPanel* failed = nullptr;

  ButtonScene() {
    fs::create_directories(root / "Scenes");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before any click asks for it.
    std::ofstream(root / "Scenes" / "Main.json") << R"({"scene": "Main", "objects": [{"name": "Reloaded"}]})";
    hud = std::make_unique<HudScene>(EngineSettings{root.string(), root.string(), 1});
    hud->Panel<game::GamePanel>(game::Screen::GAME_PLAY_PANEL);
    complete = &EndPanel<game::LevelCompletePanel>(game::Screen::LEVEL_COMPLETE_PANEL, &game::LevelCompletePanel::nextBtn);
    failed = &EndPanel<game::LevelFailedPanel>(game::Screen::LEVEL_FAILED_PANEL, &game::LevelFailedPanel::retryBtn);
    hud->ui->Init();
  }
  ~ButtonScene() {
    // The engine goes first, while its folder still exists.
    hud.reset();
    fs::remove_all(root);
  }

  // As loaded from a file: the button is wired before the panel wakes. It fills the panel's
  // lower quarter, as laid out for a thumb.
  template <class P>
  P& EndPanel(game::Screen screen, Ref<Button> P::*field) {
    SceneObject& obj = hud->Element(game::kScreenNames[static_cast<int>(screen)]);
    obj.SetActive(false);
    obj.AddComponent<CanvasGroup>();
    P& panel = obj.AddComponent<P>();
    panel.screen = screen;
    // With no fade the shown panel takes the pointer at once, and a click can follow the switch
    // directly.
    panel.duration = 0;
    SceneObject& button = hud->Element("Button", &obj.transform());
    button.GetComponent<RectTransform>()->SetAnchorMax({1, 0.25f});
    button.AddComponent<Image>();
    panel.*field = &button.AddComponent<Button>();
    obj.SetActive(true);
    return panel;
  }
  void Click(Vec2 at) {
    hud->pointer.Down(at);
    hud->Frame();
    hud->pointer.Up(at);
    hud->Frame();
  }
  // The written scene has a single root object, so a count of one shows that the old objects are
  // gone. The UI and panel pointers must not be used after that.
  bool Reloaded() const { return hud->engine.sceneName() == "Main" && hud->engine.roots().size() == 1; }
};

TEST(EndButtons, AClickOnTheShownPanelsButtonReloadsMain) {
  for (const game::Screen screen : {game::Screen::LEVEL_COMPLETE_PANEL, game::Screen::LEVEL_FAILED_PANEL}) {
    SCOPED_TRACE(game::kScreenNames[static_cast<int>(screen)]);
    ButtonScene b;
    b.hud->ui->SwitchScreen(screen);
    b.Click({540, 900});  // above the button: nothing
    EXPECT_FALSE(b.Reloaded());
    b.Click({540, 200});
    EXPECT_TRUE(b.Reloaded());
  }
}

TEST(EndButtons, AHiddenPanelsButtonDoesNothing) {
  ButtonScene b;
  b.hud->ui->SwitchScreen(game::Screen::GAME_PLAY_PANEL);
  // The same spot that reloads the scene when an end panel is shown. Both end panels have a button
  // there, but both are hidden.
  b.Click({540, 200});
  EXPECT_FALSE(b.Reloaded());
}

}  // namespace
