// Canvas scaling and rect-transform layout: where elements land in screen pixels, and how the
// rect data and the transform stay in step when either is moved.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

struct Placement {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

RectTransform& AddElement(Engine& engine, Transform& parent, const Placement& p, const char* name = "element") {
  SceneObject& obj = engine.CreateObject(name, &parent);
  auto& rt = obj.AddComponent<RectTransform>();
  rt.SetAnchorMin(p.anchorMin);
  rt.SetAnchorMax(p.anchorMax);
  rt.SetPivot(p.pivot);
  rt.SetSizeDelta(p.sizeDelta);
  rt.SetAnchoredPosition(p.anchoredPosition);
  return rt;
}

SceneObject& AddCanvas(Engine& engine, int width, int height) {
  engine.screen() = {width, height};
  SceneObject& obj = engine.CreateObject("Canvas");
  obj.AddComponent<Canvas>();
  return obj;
}

// The element's rectangle on screen, in pixels.
Rect ScreenRect(const RectTransform& rt) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRectNear(const Rect& got, const Rect& want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.width, want.width, eps);
  EXPECT_NEAR(got.height, want.height, eps);
}

TEST(UiCanvasScale, MatchesTheReferenceByWidthHeightOrBlend) {
  const struct {
    Vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},
      {{540, 960}, 0.0f, 0.5f},
      {{540, 960}, 1.0f, 0.5f},
      {{1080, 2160}, 0.0f, 1.0f},               // taller phone, matched by width
      {{1080, 2160}, 1.0f, 1.125f},             // ... by height
      {{1080, 2160}, 0.5f, std::sqrt(1.125f)},  // ... halfway on the log scale
      {{2160, 960}, 0.5f, 1.0f},                // double width and half height cancel out
      {{1536, 2048}, 0.25f, std::exp2(0.75f * std::log2(1536.0f / 1080) + 0.25f * std::log2(2048.0f / 1920))},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(CanvasScaleFactor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // A minimised window must not poison the layout with infinities.
  EXPECT_TRUE(std::isfinite(CanvasScaleFactor({0, 0}, {1080, 1920}, 0.5f)));
}

TEST(UiLayout, ElementsLandAtTheirPixelsAtBothReferenceScales) {
  // Expected rectangles in reference pixels (1080×1920, origin bottom-left).
  const struct {
    const char* what;
    Placement p;
    Rect reference;
  } cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {440, 910, 200, 100}},
      {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}}, {20, 1810, 300, 80}},
      {"bottom-right corner", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}}, {970, 10, 100, 50}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1040, 1880}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {0, 1770, 1080, 150}},
      {"pivot off the anchor", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 40}, {100, 100}}, {540, 40, 100, 100}},
      {"squeezed below nothing", {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {-10, 20}}, {5, 5, 0, 20}},
  };
  for (const int height : {960, 1920}) {
    const float scale = height / 1920.0f;
    for (const auto& c : cases) {
      Engine engine;
      SceneObject& canvas = AddCanvas(engine, height * 9 / 16, height);
      RectTransform& rt = AddElement(engine, canvas.transform(), c.p);
      const Rect& r = c.reference;
      SCOPED_TRACE(std::string(c.what) + " at height " + std::to_string(height));
      ExpectRectNear(ScreenRect(rt), {r.x * scale, r.y * scale, r.width * scale, r.height * scale});
      // Game code reads the pivot's world position as screen pixels.
      const Vec3 pos = rt.transform().position();
      EXPECT_NEAR(pos.x, (r.x + r.width * c.p.pivot.x) * scale, 1e-3f);
      EXPECT_NEAR(pos.y, (r.y + r.height * c.p.pivot.y) * scale, 1e-3f);
    }
  }
}

TEST(UiLayout, NestedElementsFollowTheirParentsRectAndScale) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 540, 960);
  RectTransform& panel = AddElement(engine, canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400}});
  RectTransform& badge = AddElement(engine, panel.transform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
  // Panel spans 440..840 × 760..1160 in reference pixels; the badge sits in its top-right corner.
  ExpectRectNear(ScreenRect(badge), {395, 555, 25, 25});
  // Scaling the panel about its pivot carries the badge with it, as a tween of scale would.
  panel.transform().SetLocalScale({2, 2, 1});
  ExpectRectNear(ScreenRect(badge), {470, 630, 50, 50});
  // Growing the panel re-places the badge at its new corner at the next layout pass.
  panel.transform().SetLocalScale({1, 1, 1});
  panel.SetSizeDelta({600, 400});
  engine.System<UiSystem>().Layout();
  ExpectRectNear(ScreenRect(badge), {445, 555, 25, 25});
}

TEST(UiLayout, MovesThroughTheTransformBecomeTheAnchoredPosition) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 1080, 1920);
  RectTransform& label = AddElement(engine, canvas.transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {300, 60}});
  // A tween moves the label in screen pixels ...
  label.transform().SetPosition({600, 1700, 0});
  EXPECT_EQ(label.anchoredPosition(), Vec2(60, -220));
  // ... and the move survives a layout pass instead of snapping back.
  engine.System<UiSystem>().Layout();
  EXPECT_EQ(Vec2(label.transform().position()), Vec2(600, 1700));
  // Setting the anchored position wins over the transform at once.
  label.SetAnchoredPosition({0, 0});
  EXPECT_EQ(Vec2(label.transform().position()), Vec2(540, 1920));
}

TEST(UiLayout, ScreenResizeKeepsElementsOnTheirAnchors) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 1080, 1920);
  RectTransform& top = AddElement(engine, canvas.transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {200, 100}});
  RectTransform& bottom = AddElement(engine, canvas.transform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}});
  top.transform().SetPosition({640, 1870, 0});  // moved by a tween before the resize

  engine.screen() = {1080, 2340};  // a taller phone
  engine.System<UiSystem>().Layout();
  const float k = CanvasScaleFactor({1080, 2340}, {1080, 1920}, 0.5f);
  const Rect t = ScreenRect(top);
  EXPECT_NEAR(t.y + t.height, 2340 - 50 * k, 1e-2f);        // still 50 units below the top edge
  EXPECT_NEAR(t.x + t.width * 0.5f, 540 + 100 * k, 1e-2f);  // and still 100 right of centre
  const Rect b = ScreenRect(bottom);
  EXPECT_NEAR(b.x, 0, 1e-2f);
  EXPECT_NEAR(b.width, 1080, 1e-2f);
  EXPECT_NEAR(b.y, 30 * k, 1e-2f);
}

TEST(UiLayout, ReparentedElementsKeepTheirScreenPosition) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 540, 960);
  RectTransform& poolRoot = AddElement(engine, canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
  RectTransform& panel = AddElement(engine, canvas.transform(), {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 300}});
  RectTransform& widget = AddElement(engine, poolRoot.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
  const Vec3 before = widget.transform().position();
  widget.transform().SetParent(&panel.transform());
  engine.System<UiSystem>().Layout();
  EXPECT_EQ(widget.transform().position(), before);
  // The anchored position is now measured from the new parent's anchor point (its centre).
  const Vec2 panelCentre = Vec2(panel.transform().position()) + Vec2(-75, -75);  // pivot top-right, half of 150 px
  EXPECT_NEAR(widget.anchoredPosition().x, (before.x - panelCentre.x) * 2, 1e-3f);
  EXPECT_NEAR(widget.anchoredPosition().y, (before.y - panelCentre.y) * 2, 1e-3f);
}

TEST(UiLayout, CopiesKeepWhereTheOriginalWasMoved) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 1080, 1920);
  RectTransform& original = AddElement(engine, canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}});
  original.transform().SetPosition({300, 400, 0});  // not yet seen by a layout pass
  SceneObject& copy = engine.Instantiate(original.gameObject(), &canvas.transform());
  engine.System<UiSystem>().Layout();
  EXPECT_EQ(copy.transform().position(), Vec3(300, 400, 0));
  EXPECT_EQ(copy.GetComponent<RectTransform>()->anchoredPosition(), Vec2(300, 400));
}

TEST(UiLayout, RefusesValuesThatAreNotNumbers) {
  Engine engine;
  SceneObject& canvas = AddCanvas(engine, 1080, 1920);
  RectTransform& rt = AddElement(engine, canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}});
  const Vec2 bad(NAN, 0);
  EXPECT_THROW(rt.SetAnchoredPosition(bad), std::invalid_argument);
  EXPECT_THROW(rt.SetSizeDelta(bad), std::invalid_argument);
  EXPECT_THROW(rt.SetAnchorMin(bad), std::invalid_argument);
  EXPECT_THROW(rt.SetPivot({0, INFINITY}), std::invalid_argument);
  EXPECT_EQ(rt.anchoredPosition(), Vec2(10, 10));
  Canvas& c = *canvas.GetComponent<Canvas>();
  EXPECT_THROW(c.SetReferenceResolution({0, 1920}), std::invalid_argument);
  EXPECT_THROW(c.SetMatchWidthOrHeight(1.5f), std::invalid_argument);
}

}  // namespace
