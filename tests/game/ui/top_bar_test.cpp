// The shipped top bar on every screen shape from a tall phone to a tablet and a squeezed window,
// at every level number the label can show: the label and the coin pill never overlap, the pause
// slot stays clear of both, everything stays on screen and under the notch's edge, and the bar
// is behind all of it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/game.h"
#include "game/ui/hud_layout.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

struct TopBarCase {
  const char* name;
  ScreenState screen;
  int level;
};

const TopBarCase kCases[] = {
    {"9:21 phone, level 1", {1080, 2520, 0}, 1},
    {"9:21 phone with a notch, level 9999", {1080, 2520, 130}, 9999},
    {"9:20 phone, level 99", {1080, 2400, 0}, 99},
    {"9:20 phone with a notch, level 9999", {1080, 2400, 110}, 9999},
    {"9:16 phone, level 9999", {1080, 1920, 0}, 9999},
    {"small 9:16 window, level 999", {540, 960, 0}, 999},
    {"3:4 tablet, level 9999", {1536, 2048, 0}, 9999},
    {"3:4 tablet with a status bar, level 42", {1536, 2048, 48}, 42},
    {"narrow resized window, level 9999", {300, 900, 0}, 9999},
    {"wide resized window, level 9999", {1200, 900, 0}, 9999},
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float e = 0.5f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
         inner.y + inner.height <= outer.y + outer.height + e;
}

TEST(TopBar, LabelAndCoinsNeverOverlapAndStayOnScreenBelowTheNotch) {
  for (const TopBarCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/../../assets", "", 1}};
    engine.screen() = c.screen;
    game::Install(engine);
    SceneObject& canvas = engine.Instantiate(Resources::Load("Templates/UI"));
    game::UIManager& ui = *canvas.GetComponent<game::UIManager>();
    ui.SetLevel(c.level);
    ui.RefreshCoins(99999);
    engine.Tick(1.0 / 60.0);

    std::map<std::string, Rect> rects;
    for (const auto& [name, r] : game::HudScreenRects(ui)) rects[name] = r;
    for (const char* name : {"topBar", "pauseSlot", "level", "coins", "progress", "cashTarget"}) {
      ASSERT_TRUE(rects.count(name)) << name;
    }
    const Rect screen{0, 0, static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
    const Rect safe{0, 0, screen.width, screen.height - static_cast<float>(c.screen.safeAreaTop)};
    EXPECT_FALSE(Overlap(rects["level"], rects["coins"]));
    EXPECT_FALSE(Overlap(rects["pauseSlot"], rects["level"]));
    EXPECT_FALSE(Overlap(rects["pauseSlot"], rects["coins"]));
    EXPECT_FALSE(Overlap(rects["progress"], rects["level"]));
    EXPECT_TRUE(Inside(rects["cashTarget"], rects["coins"]));
    for (const char* name : {"pauseSlot", "level", "coins", "progress"}) {
      EXPECT_TRUE(Inside(rects[name], safe)) << name;
      EXPECT_TRUE(Inside(rects[name], rects["topBar"])) << name;
    }
    // The bar spans the screen's width from its very top, notch included.
    EXPECT_NEAR(rects["topBar"].x, 0, 0.5f);
    EXPECT_NEAR(rects["topBar"].width, screen.width, 0.5f);
    EXPECT_NEAR(rects["topBar"].y + rects["topBar"].height, screen.height, 0.5f);
    EXPECT_EQ(ui.levelTxt->text(), "LEVEL " + std::to_string(c.level));
    EXPECT_TRUE(ui.levelTxt->layout().fits);
    EXPECT_TRUE(ui.coinsTxt->layout().fits);
  }
}

// The pause button lives on the pause menu's own canvas; it must follow the slot down under a
// notch and across resizes, or it covers the notch or the level label.
TEST(TopBar, ThePauseButtonStandsInItsSlotOnEveryScreen) {
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/../../assets", "", 1}};
  game::Install(engine);
  SceneObject& canvas = engine.Instantiate(Resources::Load("Templates/UI"));
  game::UIManager& ui = *canvas.GetComponent<game::UIManager>();
  SceneObject& pause = engine.Instantiate(Resources::Load("Templates/PauseMenu"));
  const RectTransform& button = *pause.GetComponent<game::PauseMenu>()->pauseBtn->gameObject().GetComponent<RectTransform>();
  for (const TopBarCase& c : kCases) {
    SCOPED_TRACE(c.name);
    engine.screen() = c.screen;
    engine.Tick(1.0 / 60.0);
    std::map<std::string, Rect> rects;
    for (const auto& [name, r] : game::HudScreenRects(ui)) rects[name] = r;
    Vec3 corners[4];
    button.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, rects["pauseSlot"].x, 0.5f);
    EXPECT_NEAR(corners[0].y, rects["pauseSlot"].y, 0.5f);
    EXPECT_NEAR(corners[2].x, rects["pauseSlot"].x + rects["pauseSlot"].width, 0.5f);
    EXPECT_NEAR(corners[2].y, rects["pauseSlot"].y + rects["pauseSlot"].height, 0.5f);
  }
}

TEST(TopBar, ResizingTheWindowLaysTheBarOutAgain) {
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/../../assets", "", 1}};
  engine.screen() = {1080, 1920, 0};
  game::Install(engine);
  SceneObject& canvas = engine.Instantiate(Resources::Load("Templates/UI"));
  game::UIManager& ui = *canvas.GetComponent<game::UIManager>();
  ui.SetLevel(9999);
  engine.Tick(1.0 / 60.0);
  engine.screen() = {300, 900, 60};
  engine.Tick(1.0 / 60.0);
  std::map<std::string, Rect> rects;
  for (const auto& [name, r] : game::HudScreenRects(ui)) rects[name] = r;
  EXPECT_FALSE(Overlap(rects["level"], rects["coins"]));
  EXPECT_LE(rects["coins"].x + rects["coins"].width, 300.5f);
  EXPECT_LE(rects["level"].y + rects["level"].height, 840.5f);
  EXPECT_TRUE(ui.levelTxt->layout().fits);
}

}  // namespace
