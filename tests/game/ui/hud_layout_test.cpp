// The shipped HUD on a phone's screen: every label, at the longest text the game writes into
// it, fits its box, and every element stays on screen, the tap prompt at the top of its pulse too.

#include "game/game.h"
#include "game/ui/plus_one.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Loads the shipped UI template on a given screen and puts it in its most crowded state, so that
// the tests can measure text boxes and element corners. Everything happens in the constructor: the
// screen size is set first, then the game is installed, the UI is created and filled, and one
// frame is ticked before anything is measured. The tests only read the result.
struct ShippedHud {
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/../../assets", "", 1}};
  SceneObject* canvas = nullptr;
  game::UIManager* ui = nullptr;

  explicit ShippedHud(ScreenState screen) {
    engine.screen() = screen;
    game::Install(engine);
    canvas = &engine.Instantiate(Resources::Load("Templates/UI"));
    ui = canvas->GetComponent<game::UIManager>();
    // A badge and a jewel in flight, with every picture showing.
    for (const char* widget : {"Templates/PlusOne", "Templates/JewelIcon"}) {
      // Both widgets are parented to the canvas, so the later searches through its children
      // include them.
      SceneObject& copy = engine.Instantiate(Resources::Load(widget), &canvas->transform());
      for (Transform* child : copy.transform().children()) child->gameObject().SetActive(true);
    }
    // Everything the game may show, with its longest text.
    ShowAll(*canvas);
    // Texts are written after everything has been activated, so they are the ones in place when
    // the layout is measured.
    ui->SetLevel(999);
    ui->RefreshCoins(99999);
    ui->UpdateTapTapProgress(1);
    // Twice the normal size stands for the top of the prompt's pulse, where it reaches furthest
    // towards the screen edges.
    ui->tapTapTxt->transform().SetLocalScale(Vec3(2));
    engine.Tick(1.0 / 60.0);
  }
  static void ShowAll(SceneObject& obj) {
    obj.SetActive(true);
    for (Transform* child : obj.transform().children()) ShowAll(child->gameObject());
  }
  static std::string Path(const SceneObject& obj) {
    // Builds the full path from the root down, so that a failure names one element even where
    // several share a name.
    const Transform* parent = obj.transform().parent();
    return parent ? Path(parent->gameObject()) + "/" + obj.name() : obj.name();
  }
};

class ShippedHudOn : public ::testing::TestWithParam<ScreenState> {};

// Runs once for each screen size listed below, which differ in resolution and in aspect ratio.
TEST_P(ShippedHudOn, TextsFitTheirBoxesAndElementsStayOnScreen) {
  ShippedHud hud(GetParam());
  ASSERT_NE(hud.ui, nullptr);
  const ScreenState screen = GetParam();
  std::vector<Text*> texts;
  hud.canvas->GetComponentsInChildren<Text>(texts);
  // An empty list would let the loop below pass without checking a single text.
  ASSERT_FALSE(texts.empty());
  for (Text* text : texts) {
    EXPECT_TRUE(text->layout().fits) << ShippedHud::Path(text->gameObject()) << ": \"" << text->text() << "\"";
  }
  std::vector<RectTransform*> rects;
  hud.canvas->GetComponentsInChildren<RectTransform>(rects);
  for (RectTransform* rect : rects) {
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    for (const Vec3& c : corners) {
      // Half a pixel of slack absorbs rounding for elements that lie exactly on the screen edge.
      EXPECT_GE(c.x, -0.5f) << ShippedHud::Path(rect->gameObject());
      EXPECT_LE(c.x, screen.width + 0.5f) << ShippedHud::Path(rect->gameObject());
      EXPECT_GE(c.y, -0.5f) << ShippedHud::Path(rect->gameObject());
      EXPECT_LE(c.y, screen.height + 0.5f) << ShippedHud::Path(rect->gameObject());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, ShippedHudOn,
                         ::testing::Values(ScreenState{540, 960}, ScreenState{1080, 1920}, ScreenState{1080, 2400}));

TEST(ShippedHud, EveryReferenceOfTheManagerIsWired) {
  ShippedHud hud({1080, 1920});
  const game::UIManager& ui = *hud.ui;
  // A single missing reference makes the whole expression false, so a failure does not tell which
  // one it was.
  EXPECT_TRUE(ui.slider && ui.levelTxt && ui.coinsTxt && ui.cashTarget && ui.complimentTxt && ui.ruleTxt && ui.handIcon &&
              ui.handStart && ui.handEnd && ui.swipeToTxt && ui.tapTapTxt && ui.tutorialTxt && ui.levelCompleteTxt &&
              ui.plusOnePool && ui.jewelPool && ui.tapTapSlider);
}

}  // namespace
