// The HUD's texts, its level bar, the praise text, the jewel target and the pointer tests.

#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/ui/hud_scene.h"

using namespace platform;
using hud_test::HudScene;

namespace {

// Exercises the UI manager one element at a time: each test creates only the labels or bars it
// needs, assigns them to the manager's fields and calls the manager directly. Values that change
// over time are read after a counted number of frames at 60 per second. Elements that are not
// assigned stay null, and one test depends on exactly that.
struct Hud : HudScene {
  Text& Label(const char* name) { return Element(name).AddComponent<Text>(); }
  Slider& Bar() { return Element("Bar").AddComponent<Slider>(); }
};

TEST(HudTexts, CoinsShowAtLeastFourDigits) {
  Hud s;
  s.ui->coinsTxt = &s.Label("Coins");
  const struct {
    float coins;
    const char* shown;
  } cases[] = {{0, "0000"}, {42, "0042"}, {999, "0999"}, {10000, "10000"}, {12345, "12345"}, {41.6f, "0042"}};
  // Four digits are a minimum and not a limit, so 12345 is shown whole. Fractions are rounded,
  // which turns 41.6 into "0042".
  for (const auto& c : cases) {
    s.ui->RefreshCoins(c.coins);
    EXPECT_EQ(s.ui->coinsTxt->text(), c.shown) << c.coins;
  }
}

TEST(HudTexts, LevelLabelReadsLevelAndTheNumber) {
  Hud s;
  s.ui->levelTxt = &s.Label("Level");
  for (const auto& [level, shown] : {std::pair{1, "LEVEL 1"}, {3, "LEVEL 3"}, {120, "LEVEL 120"}}) {
    s.ui->SetLevel(level);
    EXPECT_EQ(s.ui->levelTxt->text(), shown);
  }
}

TEST(HudTexts, EveryOperationIsSafeWithNothingWired) {
  Hud s;
  s.ui->Init();
  s.ui->SwitchScreen(game::Screen::MENU_PANEL);
  s.ui->SetLevel(2);
  s.ui->RefreshCoins(3);
  s.ui->UpdateProgress(0.5f);
  s.ui->SetCompliment("NICE");
  s.ui->EnableTapTapSlider(true);
  s.ui->UpdateTapTapProgress(0.5f);
  s.ui->EnableTapTapSlider(false);
  // The animations are tasks, so they are started on a host and given a second to run; a missing
  // pool could otherwise go unnoticed until a later frame.
  s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(0), 1, 0));
  s.host->StartTask(s.ui->PlayJewelAnimation(Vec3(0), 1, 0));
  s.Run(1);
  EXPECT_EQ(s.ui->JewelWorldPoint(), Vec3(0));
}

TEST(LevelBar, MovesOverAThirdOfASecondToTheValue) {
  Hud s;
  Slider& bar = s.Bar();
  s.ui->slider = &bar;
  s.ui->UpdateProgress(0.6f);
  // 9 frames, 0.15 s, fall inside the movement, and 21 frames, 0.35 s, lie just past its end.
  s.Frames(9);
  EXPECT_GT(bar.value(), 0);
  EXPECT_LT(bar.value(), 0.6f);
  s.Frames(12);
  EXPECT_FLOAT_EQ(bar.value(), 0.6f);
}

TEST(LevelBar, TwoUpdatesWithinItsTweenEndAtTheLaterValue) {
  // One later value is below 0.5 and one above, so a first tween that went on writing to the bar
  // would be noticed in either direction.
  for (const float later : {0.2f, 0.9f}) {
    SCOPED_TRACE(later);
    Hud s;
    Slider& bar = s.Bar();
    s.ui->slider = &bar;
    s.ui->UpdateProgress(0.5f);
    // 0.1 s in, the first movement is still running when the second begins.
    s.Frames(6);
    s.ui->UpdateProgress(later);
    s.Run(1);
    EXPECT_FLOAT_EQ(bar.value(), later);
  }
}

TEST(Compliment, ShowsForOneAndAHalfSecondsAndOverlapsRunTheirOwnCourse) {
  Hud s;
  Text& praise = s.Label("Praise");
  praise.SetAlpha(0);
  s.ui->complimentTxt = &praise;

  s.ui->SetCompliment("GREAT");
  EXPECT_EQ(praise.text(), "GREAT");
  s.Frames(2);
  EXPECT_FLOAT_EQ(praise.alpha(), 1);
  s.Run(0.5f);
  s.ui->SetCompliment("");  // a second show 0.5 s into the first
  EXPECT_EQ(praise.text(), "");
  // About 1.43 s after the first call, the first show has not quite ended. At 1.63 s it has, while
  // the second would last until about 2.03 s.
  s.Run(0.9f);
  EXPECT_FLOAT_EQ(praise.alpha(), 1);
  s.Run(0.2f);  // the first has ended and hidden the label; the second is not cut short
  EXPECT_FLOAT_EQ(praise.alpha(), 0);
}

TEST(JewelTarget, IsTheWorldPointBehindTheCounterAtItsDepth) {
  Hud s;
  SceneObject& cash = s.Element("Cash");
  auto& rect = *cash.GetComponent<RectTransform>();
  rect.SetAnchorMin({0.9f, 0.95f});
  rect.SetAnchorMax({0.9f, 0.95f});
  rect.SetSizeDelta({60, 60});
  s.ui->cashTarget = &rect;
  s.Frame();
  // On this canvas one unit is one pixel, so the element's position is also its place on screen.
  const Vec3 pixel = cash.transform().position();
  for (const float depth : {0.0f, 8.0f}) {
    cash.transform().SetPosition({pixel.x, pixel.y, depth});
    const Vec3 world = s.ui->JewelWorldPoint();
    // Projecting the point back to the screen checks it without repeating the manager's own
    // calculation.
    const Vec3 back = s.camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.z, depth, 1e-3);
    // At depth 0 the point lies in the camera's own plane, where a perspective view gives it no
    // meaningful pixel, so only the depth is compared.
    if (depth > 0) {
      EXPECT_NEAR(back.x, pixel.x, 0.05);
      EXPECT_NEAR(back.y, pixel.y, 0.05);
    }
  }
}

// A box at the screen's centre on `layer`, drawn over whatever was made before it.
Image& CentreBox(Hud& s, const char* name, int layer) {
  // Elements start out full-screen on the UI layer. The lines below override both, leaving a box
  // of 200 by 200 around (540, 960), which a pointer at (50, 50) misses.
  SceneObject& obj = s.Element(name);
  obj.SetLayer(layer);
  auto& rect = *obj.GetComponent<RectTransform>();
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  rect.SetSizeDelta({200, 200});
  return obj.AddComponent<Image>();
}

// A box on another layer neither counts nor hides what is below it: with Label drawn over Box, Box
// is still the one found.
TEST(PointerOverUi, CountsOnlyElementsOnTheUiLayer) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> boxes;  // name, layer; the last drawn on top
    Vec2 pointer;
    bool over;
    const char* object;
  } cases[] = {
      {"nothing under it", {{"Box", "UI"}}, {50, 50}, false, nullptr},
      {"a UI box", {{"Box", "UI"}}, {540, 960}, true, "Box"},
      {"only another layer", {{"Label", "Default"}}, {540, 960}, false, nullptr},
      {"UI under another layer", {{"Box", "UI"}, {"Label", "Default"}}, {540, 960}, true, "Box"},
      {"the topmost UI box", {{"Low", "UI"}, {"High", "UI"}}, {540, 960}, true, "High"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Hud s;
    for (const auto& [name, layer] : c.boxes) CentreBox(s, name, Layers::NameToLayer(layer));
    s.pointer.Move(c.pointer);
    // The frame lets the engine take in the new pointer position and lay out the boxes before the
    // queries.
    s.Frame();
    EXPECT_EQ(game::UIManager::IsPointerOverUIElement(), c.over);
    // The overload that takes a ready list of hits must agree with the one that gathers its own.
    EXPECT_EQ(game::UIManager::IsPointerOverUIElement(game::UIManager::GetEventSystemRaycastResults()), c.over);
    SceneObject* hit = game::UIManager::GetObjectOverUIElement();
    EXPECT_EQ(hit ? hit->name() : std::string("(none)"), c.object ? c.object : "(none)");
  }
}

}  // namespace
