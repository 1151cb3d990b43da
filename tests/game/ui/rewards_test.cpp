// Reward badges and jewel icons: their pictures, start points, flights and return to the pool.

#include "game/ui/plus_one.h"
#include "platform/ui/image.h"
#include "tests/game/ui/hud_scene.h"

using namespace platform;
using hud_test::HudScene;

namespace {

// Badge and jewel pools under the canvas, filled by Init as at scene start; the level label at
// the top of the screen gives the badges their goal height.
struct RewardScene : HudScene {
  Template badge;
  Template jewel;
  game::DefaultObjectPool* badges = nullptr;
  game::DefaultObjectPool* jewels = nullptr;

  // The order matters: the pools must hold their templates and sizes, and the UI its references,
  // before Init runs, because Init fills the pools from what is wired by then. Capacity is the
  // number of widgets in each pool; some tests pass 1 to run a pool dry or to force the same
  // widget to be used again.
  explicit RewardScene(int capacity = 4) {
    badge = MakeBadgeTemplate();
    jewel = MakeJewelTemplate();
    badges = &Pool("Badges", badge, capacity);
    jewels = &Pool("Jewels", jewel, capacity);
    ui->plusOnePool = badges;
    ui->jewelPool = jewels;
    SceneObject& level = Element("Level");
    // Equal minimum and maximum anchors pin the label to a single point, halfway across and 95% of
    // the way up its parent. The badge test compares heights with this point, so the label has to
    // stay above every start point used there.
    level.GetComponent<RectTransform>()->SetAnchorMin({0.5f, 0.95f});
    level.GetComponent<RectTransform>()->SetAnchorMax({0.5f, 0.95f});
    ui->levelTxt = &level.AddComponent<Text>();
    SceneObject& cash = Element("Cash");
    cash.GetComponent<RectTransform>()->SetAnchorMin({0.9f, 0.96f});
    cash.GetComponent<RectTransform>()->SetAnchorMax({0.9f, 0.96f});
    ui->cashTarget = cash.GetComponent<RectTransform>();
    ui->Init();
    Frame();
  }

  // A widget with a canvas group and, for badges, four pictures under a PlusOne; kept inactive
  // outside the canvas, as a template is.
  Template MakeBadgeTemplate() {
    SceneObject& root = engine.CreateObject("Badge");
    root.SetActive(false);
    root.AddComponent<RectTransform>();
    root.AddComponent<CanvasGroup>();
    auto& plusOne = root.AddComponent<game::PlusOne>();
    // The order of these names is the index order of the pictures: 0 for a reward of 1, 1 for -1,
    // 2 for 20 and 3 for 30. The expected flags in the tests below rely on it.
    for (const char* name : {"Plus1", "Minus1", "Twenty", "Thirty"}) {
      SceneObject& picture = engine.CreateObject(name, &root.transform());
      picture.AddComponent<RectTransform>();
      plusOne.images.emplace_back(&picture.AddComponent<Image>());
    }
    return Template{&root};
  }
  Template MakeJewelTemplate() {
    // Unlike a badge, the picture sits on the root itself and there is no PlusOne, so Shown() has
    // nothing to read on a jewel.
    SceneObject& root = engine.CreateObject("JewelIcon");
    root.SetActive(false);
    root.AddComponent<RectTransform>();
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Image>();
    return Template{&root};
  }
  // Only records the template and the size. The pool object sits under the canvas, so widgets
  // parented to it are drawn and placed in screen space.
  game::DefaultObjectPool& Pool(const char* name, const Template& of, int capacity) {
    SceneObject& obj = engine.CreateObject(name, &canvas->transform());
    auto& pool = obj.AddComponent<game::DefaultObjectPool>();
    pool.objectToPool = of;
    pool.poolCapacity = capacity;
    return pool;
  }

  /// The widgets out of `pool` now, in the order they left it.
  static std::vector<SceneObject*> Out(const game::DefaultObjectPool& pool) {
    // A widget in flight is an active child of its pool and a waiting one is inactive, so the
    // active children are the ones taken. A widget that has landed drops out of this list, which
    // is why tests keep a reference to it beforehand.
    std::vector<SceneObject*> out;
    for (Transform* child : pool.transform().children()) {
      if (child->gameObject().activeSelf()) out.push_back(&child->gameObject());
    }
    return out;
  }
  // Lifts the world point by 0.3 before projecting it, the same lift the animations give their
  // start, and drops the depth. The result holds for the camera's pose at the time of the call.
  Vec2 ScreenAbove(const Vec3& p) const { return Vec2(camera->WorldToScreenPoint(p + Vec3(0, 0.3f, 0))); }
  float LevelY() const { return ui->levelTxt->transform().position().y; }
};

// Reads each picture's own flag rather than its visibility in the hierarchy, so the answer does
// not depend on whether the widget itself is active.
std::vector<bool> Shown(const SceneObject& widget) {
  std::vector<bool> shown;
  for (const auto& image : widget.GetComponent<game::PlusOne>()->images) shown.push_back(image->gameObject().activeSelf());
  return shown;
}

// One widget takes all the values in turn, so each step also proves that the previous picture is
// switched off: -1 must clear the picture left by 1, and 5 must clear the one left by 30.
TEST(BadgePicture, EachRewardShowsItsOwnPictureOrNone) {
  const struct {
    int value;
    std::vector<bool> shown;
  } cases[] = {{1, {true, false, false, false}},  {-1, {false, true, false, false}}, {20, {false, false, true, false}},
               {30, {false, false, false, true}}, {5, {false, false, false, false}}, {0, {false, false, false, false}}};
  RewardScene s;
  SceneObject& widget = *s.badges->Take();
  for (const auto& c : cases) {
    widget.GetComponent<game::PlusOne>()->ShowValue(c.value);
    EXPECT_EQ(Shown(widget), c.shown) << c.value;
  }
}

TEST(BadgePicture, FewerPicturesThanValuesShowNothingForTheMissingOnes) {
  RewardScene s;
  SceneObject& widget = *s.badges->Take();
  auto& plusOne = *widget.GetComponent<game::PlusOne>();
  // Leaves only the pictures for 1 and -1. The value 30 would use index 3, past the end of the
  // list, and must be skipped; -1 still finds index 1 afterwards.
  plusOne.images.resize(2);
  plusOne.ShowValue(30);
  plusOne.ShowValue(-1);
  EXPECT_TRUE(plusOne.images[1]->gameObject().activeSelf());
}

TEST(Badge, StartsAboveItsAnchorOnTheNextFrameAndRisesToTheLevelLabel) {
  RewardScene s;
  const Vec3 anchor(1, 0, 6);
  s.host->StartTask(s.ui->PlayPlusOneAnimation(anchor, -1, 0));
  // Starting the task takes no widget from the pool yet; the badge appears only once a frame has
  // run.
  EXPECT_TRUE(RewardScene::Out(*s.badges).empty());
  s.Frame();
  const auto out = RewardScene::Out(*s.badges);
  ASSERT_EQ(out.size(), 1u);
  const Vec2 start = s.ScreenAbove(anchor);
  EXPECT_NEAR(out[0]->transform().position().x, start.x, 0.01);
  EXPECT_NEAR(out[0]->transform().position().y, start.y, 0.01);
  EXPECT_EQ(Shown(*out[0]), (std::vector<bool>{false, true, false, false}));
  s.Run(0.5f);
  // Straight up: the same x, higher, below the label still.
  EXPECT_NEAR(out[0]->transform().position().x, start.x, 0.01);
  EXPECT_GT(out[0]->transform().position().y, start.y + 1);
  EXPECT_LT(out[0]->transform().position().y, s.LevelY());
}

TEST(Badge, FadesFromATenthOfASecondAndIsBackInThePoolAtEightTenths) {
  for (const int value : {1, 5}) {  // a blank badge flies and fades all the same
    SCOPED_TRACE(value);
    RewardScene s;
    s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(0, 0, 6), value, 0));
    s.Frame();
    // Held by reference because Out() no longer lists the widget after it has landed.
    SceneObject& widget = *RewardScene::Out(*s.badges).at(0);
    const CanvasGroup& group = *widget.GetComponent<CanvasGroup>();
    // Times add up from the frame in which the badge appears: 0.08 s is before the fade begins,
    // 0.38 s is inside it, and 0.85 s is past its end.
    s.Run(0.08f);
    EXPECT_FLOAT_EQ(group.alpha(), 1);
    s.Run(0.3f);
    EXPECT_GT(group.alpha(), 0);
    EXPECT_LT(group.alpha(), 1);
    s.Run(0.37f);  // 0.75 s in
    EXPECT_TRUE(widget.activeSelf());
    s.Run(0.1f);
    EXPECT_FALSE(widget.activeSelf());
    EXPECT_EQ(s.badges->queue.size(), 4u);
    EXPECT_FLOAT_EQ(group.alpha(), 1);  // ready for its next flight
  }
}

TEST(Badge, ACharactersBadgeStartsWhereTheCharacterStoodWhenItStarted) {
  RewardScene s;
  SceneObject& character = s.engine.CreateObject("Character");
  character.transform().SetPosition({-2, 0, 8});
  s.host->StartTask(s.ui->PlayPlusOneAnimation(character.transform(), 1, 0));
  // Worked out from the old position before the character moves. The badge appears a frame later,
  // so a start point read at that moment would give the new position and fail here.
  const Vec2 start = s.ScreenAbove({-2, 0, 8});
  character.transform().SetPosition({3, 0, 4});
  s.Frame();
  const auto out = RewardScene::Out(*s.badges);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0]->transform().position().x, start.x, 0.01);
  EXPECT_NEAR(out[0]->transform().position().y, start.y, 0.01);
}

TEST(Badge, TwoInOneFrameFlySideBySideFromTheirOwnPoints) {
  RewardScene s;
  s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(-2, 0, 6), 1, 0));
  s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(2, 0, 6), 1, 0));
  s.Frame();
  const auto out = RewardScene::Out(*s.badges);
  ASSERT_EQ(out.size(), 2u);
  s.Run(0.3f);
  EXPECT_NEAR(out[0]->transform().position().x, s.ScreenAbove({-2, 0, 6}).x, 0.01);
  EXPECT_NEAR(out[1]->transform().position().x, s.ScreenAbove({2, 0, 6}).x, 0.01);
  // Brings the flight to 0.85 s, past the 0.8 s at which both badges are back.
  s.Run(0.55f);
  EXPECT_TRUE(RewardScene::Out(*s.badges).empty());
}

TEST(Badge, AnEmptyPoolShowsNothingAndFailsNothing) {
  RewardScene s(1);
  // Three requests compete for one widget in the same frame. One gets it, and the other two must
  // end quietly without waiting for it to return.
  for (int i = 0; i < 3; ++i) s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(i, 0, 6), 1, 0));
  s.Frame();
  EXPECT_EQ(RewardScene::Out(*s.badges).size(), 1u);
  s.Run(1);
  // Exactly one entry: the requests that got no widget must not put anything into the queue
  // either.
  EXPECT_EQ(s.badges->queue.size(), 1u);
}

TEST(Badge, AWidgetTakenAgainMidFlightFollowsOnlyItsNewFlight) {
  RewardScene s(1);
  s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(-2, 0, 6), 1, 0));
  s.Run(1);  // back in the pool at its fade's end, with its 3.5 s rise not done
  // The single widget has to serve again while the first rise would still have about 2.5 s to go.
  s.host->StartTask(s.ui->PlayPlusOneAnimation(Vec3(2, 0, 6), 1, 0));
  s.Frame();
  SceneObject& widget = *RewardScene::Out(*s.badges).at(0);
  const float x = s.ScreenAbove({2, 0, 6}).x;
  EXPECT_NEAR(widget.transform().position().x, x, 0.01);
  // The first flight's tweens were stopped: nothing pulls it off its new column, and its new
  // fade sends it home on time.
  s.Run(0.3f);
  EXPECT_NEAR(widget.transform().position().x, x, 0.01);
  // This is 0.9 s into the second flight, so its own fade has ended.
  s.Run(0.6f);
  EXPECT_FALSE(widget.activeSelf());
}

TEST(JewelIcon, FliesToTheCounterAndGoesBackToItsPool) {
  RewardScene s;
  const Vec3 from(0, 0, 6);
  s.host->StartTask(s.ui->PlayJewelAnimation(from, 1, 0));
  s.Frame();
  const auto out = RewardScene::Out(*s.jewels);
  ASSERT_EQ(out.size(), 1u);
  SceneObject& icon = *out[0];
  EXPECT_NEAR(icon.transform().position().x, s.ScreenAbove(from).x, 0.01);
  // The flight takes about 3.5 s: at 3.4 s the icon is still out, and 0.2 s later it has landed.
  s.Run(3.4f);
  EXPECT_TRUE(icon.activeSelf());
  EXPECT_FLOAT_EQ(icon.GetComponent<CanvasGroup>()->alpha(), 1);  // no fade on the way
  s.Run(0.2f);
  EXPECT_FALSE(icon.activeSelf());
  EXPECT_EQ(s.jewels->queue.size(), 4u);
  // Going back to the pool only deactivates the icon. It keeps its last position, so the landing
  // point can still be read here.
  EXPECT_NEAR(icon.transform().position().x, s.ui->cashTarget->transform().position().x, 0.01);
  EXPECT_NEAR(icon.transform().position().y, s.ui->cashTarget->transform().position().y, 0.01);
}

}  // namespace
