// Pointer ray casts into the UI and button clicks.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/input/manual_pointer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

// A reference-size canvas (one unit = one pixel) on the UI layer, with a pointer to drive.
struct UiScene {
  Engine engine;
  // The engine is given this object's address, so the source must stay where it is for as long as
  // the engine ticks.
  ManualPointerSource pointer;
  SceneObject* canvas = nullptr;

  UiScene() {
    engine.screen() = {1080, 1920};
    engine.SetPointerSource(&pointer);
    canvas = &engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  // An image whose bottom-left corner is at `at`, on the UI layer.
  Image& Box(const char* name, Vec2 at, Vec2 size, Transform* parent = nullptr) {
    // Without a parent the image goes straight under the canvas, and later siblings lie above
    // earlier ones.
    SceneObject& obj = engine.CreateObject(name, parent ? parent : &canvas->transform());
    obj.SetLayer(Layers::UI);
    auto& rt = obj.AddComponent<RectTransform>();
    // Equal anchors make the size delta the plain size, and with the pivot at the bottom left `at`
    // is that corner, counted from the parent's own bottom left.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return obj.AddComponent<Image>();
  }

  // Asks the event system directly, without a frame, so changes made just before the call must
  // already count. The order of the hits is kept, as the tests compare it.
  std::vector<std::string> HitNames(Vec2 point) {
    std::vector<RaycastResult> hits;
    engine.System<EventSystem>().RaycastAll(point, hits);
    std::vector<std::string> names;
    // A hit holds a handle to its object, not a bare pointer, and the handle is tested before the
    // name is read.
    for (const RaycastResult& h : hits) names.push_back(h.gameObject ? h.gameObject->name() : "(gone)");
    return names;
  }

  // Pointer moves, presses and releases made on the source are taken up when the engine ticks, so
  // a test calls this before it checks their effect.
  void Frame() { engine.Tick(1.0 / 60.0); }
};

using Names = std::vector<std::string>;

TEST(UiRaycast, ReturnsHitsTopmostFirstWithTheirObjectsAndLayers) {
  UiScene scene;
  Image& back = scene.Box("Back", {0, 0}, {500, 500});
  scene.Box("Front", {100, 100}, {100, 100});
  // Back starts at (0, 0), so the child covers 100 to 120 both ways, and (115, 115) lies in all
  // three boxes.
  scene.Box("Child", {100, 100}, {20, 20}, &back.transform());
  scene.Box("Elsewhere", {800, 800}, {100, 100});
  // Front was made after Back's child, so it lies on top of both.
  EXPECT_EQ(scene.HitNames({115, 115}), (Names{"Front", "Child", "Back"}));
  EXPECT_EQ(scene.HitNames({300, 300}), (Names{"Back"}));
  EXPECT_EQ(scene.HitNames({700, 700}), Names{});
  // The edges: the rectangle holds its bottom-left edges, not its top-right ones.
  EXPECT_EQ(scene.HitNames({500, 250}), Names{});
  EXPECT_EQ(scene.HitNames({0, 0}), (Names{"Back"}));

  std::vector<RaycastResult> hits;
  // The layer is only reported with the hit: moved off the UI layer, the image is still found.
  back.gameObject().SetLayer(Layers::Default);
  scene.engine.System<EventSystem>().RaycastAll({300, 300}, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), &back.gameObject());
  EXPECT_EQ(hits[0].layer, Layers::Default);
  EXPECT_EQ(hits[0].screenPosition, Vec2(300, 300));
}

TEST(UiRaycast, SkipsWhatThePointerCannotHit) {
  // Top and Bottom cover the same area, so when Top is skipped the ray must go on and find Bottom
  // alone.
  const struct {
    const char* what;
    std::function<void(Image& top)> change;
    Names hits;
  } cases[] = {
      {"as made", [](Image&) {}, {"Top", "Bottom"}},
      {"non-blocking group", [](Image& t) { t.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, {"Bottom"}},
      {"group at alpha 0", [](Image& t) { t.gameObject().AddComponent<CanvasGroup>().SetAlpha(0); }, {"Bottom"}},
      {"group faded but visible",
       [](Image& t) { t.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.01f); },
       {"Top", "Bottom"}},
      {"not a raycast target", [](Image& t) { t.SetRaycastTarget(false); }, {"Bottom"}},
      {"inactive", [](Image& t) { t.gameObject().SetActive(false); }, {"Bottom"}},
      {"moved away by a tween",
       [](Image& t) {
         // No frame follows, so the ray has to use the current position and not one remembered
         // from an earlier tick.
         t.transform().SetPosition({900, 900, 0});
       },
       {"Bottom"}},
  };
  for (const auto& c : cases) {
    UiScene scene;
    scene.Box("Bottom", {0, 0}, {200, 200});
    Image& top = scene.Box("Top", {0, 0}, {200, 200});
    c.change(top);
    EXPECT_EQ(scene.HitNames({50, 50}), c.hits) << c.what;
  }
}

TEST(UiRaycast, AHigherCanvasSortsOnTopAndScaledElementsHitWhereTheyShow) {
  UiScene scene;
  SceneObject& overlay = scene.engine.CreateObject("Overlay");
  overlay.AddComponent<Canvas>().SetSortingOrder(5);
  scene.Box("Popup", {0, 0}, {100, 100}, &overlay.transform());  // made first, but on a higher canvas
  Image& pulse = scene.Box("Pulse", {0, 0}, {100, 100});
  EXPECT_EQ(scene.HitNames({50, 50}), (Names{"Popup", "Pulse"}));
  // At twice the size Pulse covers 0 to 200, so (150, 150) hits it there although it lies outside
  // both the unscaled box and the popup.
  pulse.transform().SetLocalScale({2, 2, 1});  // grows from its bottom-left pivot
  EXPECT_EQ(scene.HitNames({150, 150}), (Names{"Pulse"}));
}

TEST(UiRaycast, PointerOverUiFollowsThePointer) {
  UiScene scene;
  scene.Box("Button", {0, 0}, {100, 100});
  scene.pointer.Move({50, 50});
  scene.Frame();
  EXPECT_TRUE(scene.engine.System<EventSystem>().IsPointerOverUI());
  scene.pointer.Move({500, 500});
  scene.Frame();
  EXPECT_FALSE(scene.engine.System<EventSystem>().IsPointerOverUI());
}

TEST(UiButton, ClicksWhenPressAndReleaseLandOnIt) {
  // The button's face covers 0 to 200 and the cover 100 to 200, so (50, 50) lies on the face alone
  // and (150, 150) on both.
  const Vec2 on(50, 50), off(500, 500), onCover(150, 150);
  const struct {
    const char* what;
    Vec2 press, release;
    // May be null for rows that need no change, so it is tested before the call; calling an empty
    // std::function throws.
    std::function<void(Button& button, Image& cover)> change;
    int clicks;
  } cases[] = {
      {"tap on it", on, on, nullptr, 1},
      {"press on, slide off, release", on, off, nullptr, 0},
      {"press off, slide on, release", off, on, nullptr, 0},
      {"on its child label", {190, 190}, {190, 190}, nullptr, 1},
      {"under a covering image", onCover, onCover, [](Button&, Image& c) { c.gameObject().SetActive(true); }, 0},
      {"cover lets the pointer through", onCover, onCover,
       [](Button&, Image& c) {
         c.gameObject().SetActive(true);
         // The cover is shown but lets rays pass, so the press reaches the face below and counts.
         c.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
       },
       1},
      {"not interactable", on, on, [](Button& b, Image&) { b.SetInteractable(false); }, 0},
      {"group not interactable", on, on,
       [](Button& b, Image&) { b.transform().parent()->gameObject().AddComponent<CanvasGroup>().SetInteractable(false); }, 0},
      {"button disabled", on, on, [](Button& b, Image&) { b.SetEnabled(false); }, 0},
  };
  for (const auto& c : cases) {
    UiScene scene;
    // Made before the cover, so the cover, as a later sibling, lies above the panel and the button
    // in it.
    SceneObject& panel = scene.engine.CreateObject("Panel", &scene.canvas->transform());
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetAnchorMin({0, 0});  // covers the canvas, so its children's pixels are the screen's
    panelRect.SetAnchorMax({1, 1});
    panelRect.SetSizeDelta({0, 0});
    Image& face = scene.Box("Face", {0, 0}, {200, 200}, &panel.transform());
    auto& button = face.gameObject().AddComponent<Button>();
    // Has no Button of its own: a press at (190, 190) lands on this label first and must still
    // click the button on its parent.
    scene.Box("Label", {180, 180}, {20, 20}, &face.transform());
    Image& cover = scene.Box("Cover", {100, 100}, {100, 100});
    // Hidden unless a row shows it; otherwise it would take the press at (190, 190) meant for the
    // label.
    cover.gameObject().SetActive(false);
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    if (c.change) c.change(button, cover);

    scene.pointer.Down(c.press);
    // Press, move and release go into separate frames, so the check before the release can tell a
    // click on press from one on release.
    scene.Frame();
    scene.pointer.Move(c.release);
    scene.Frame();
    EXPECT_EQ(clicks, 0) << c.what << ": clicked before the release";
    scene.pointer.Up(c.release);
    scene.Frame();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST(UiButton, AQuickTapWithinOneFrameClicksOnceAndCopiesStartWithoutListeners) {
  UiScene scene;
  Image& face = scene.Box("Face", {0, 0}, {200, 200});
  auto& button = face.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Down and up both arrive before the next frame, so neither may be lost when the frame looks at
  // the pointer.
  scene.pointer.Down({10, 10});
  scene.pointer.Up({10, 10});
  scene.Frame();
  EXPECT_EQ(clicks, 1);
  // A frame without new input must not repeat the click.
  scene.Frame();
  EXPECT_EQ(clicks, 1);

  SceneObject& copy = scene.engine.Instantiate(face.gameObject(), &scene.canvas->transform());
  // Listeners added in code stay with the original: the copy starts with none, so clicking it
  // wouldn't raise this counter.
  EXPECT_EQ(copy.GetComponent<Button>()->onClick.listenerCount(), 0u);
}

}  // namespace
