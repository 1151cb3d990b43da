// The UI draw list: what is drawn, in which order, with which alpha, and how few commands.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/alloc_counter.h"

using namespace platform;

namespace {

// Builds small UI scenes and inspects the draw list UiSystem makes from them: vertices, indices
// and the commands that group them by texture. UiScene sets the screen to 1080 × 1920, where one
// canvas unit is one pixel, so vertex positions compare directly with the numbers given to Box and
// Element. Changes to the scene show in the next Draw without an engine tick. QuadCount and
// VertexBounds reduce a list to a count and an extent, and SpriteFolder supplies image files, so
// it has to be declared before the scene that loads from it.
constexpr const char* kAssets = GRIDSWARMER_FIXTURES_DIR "/../../assets";

// A 2×1 PNG: an opaque red pixel, then a half-transparent blue one.
constexpr unsigned char kTwoPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03,
    0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A canvas at the reference size (one unit = one pixel) and helpers to fill it.
struct UiScene {
  Engine engine;
  // The engine makes and owns this object; the pointer is a shortcut for parenting elements and
  // adding components.
  SceneObject* canvas = nullptr;

  // Tests that need their own sprites pass a scratch folder; the others use the project's assets.
  explicit UiScene(std::string assets = kAssets) : engine(EngineSettings{std::move(assets), "", 0}) {
    engine.screen() = {1080, 1920};
    canvas = &engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  // An element of `size` whose bottom-left corner is at `at` (pixels).
  SceneObject& Element(const char* name, Vec2 at, Vec2 size, Transform* parent = nullptr) {
    // No parent means directly under the canvas. With a parent, `at` counts from that parent's
    // bottom-left corner.
    SceneObject& obj = engine.CreateObject(name, parent ? parent : &canvas->transform());
    auto& rt = obj.AddComponent<RectTransform>();
    // With both anchors on one point the size delta is the size itself, and with the pivot at the
    // bottom left the anchored position is where that corner lies. Stretched anchors would add the
    // parent's size to it.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return obj;
  }
  Image& Box(const char* name, Vec2 at, Vec2 size, Rgba color, Transform* parent = nullptr) {
    auto& image = Element(name, at, size, parent).AddComponent<Image>();
    image.SetColor(color);
    return image;
  }
  // Hands out a reference to the system's list, not a copy, so finish reading one result before
  // calling Draw again.
  const UiDrawList& Draw() { return engine.System<UiSystem>().BuildDrawList(); }
};

// A quad is two triangles, or six indices, and has four vertices of its own: quad n starts at
// vertex 4n, which the tests use to pick out an element.
std::size_t QuadCount(const UiDrawList& list) { return list.indices.size() / 6; }

// Starts from an inverted infinite box, so the first vertex sets both corners. A list without
// vertices gives infinite values, not an empty rectangle, so it suits lists known to hold
// something.
Rect VertexBounds(const UiDrawList& list) {
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const UiVertex& v : list.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A scratch assets folder holding one sprite, removed afterwards.
struct SpriteFolder {
  // Carries the test's name, so that tests running side by side don't delete each other's files.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("gridswarmer-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  SpriteFolder() {
    std::filesystem::create_directories(root / "Sprites");
    // Binary mode matters: the PNG holds 0x0a bytes, which text mode may expand on some platforms
    // and so corrupt the file.
    std::ofstream(root / "Sprites" / "Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTwoPixelPng), sizeof kTwoPixelPng);
    // The file exists but its content is wrong, which separates the "not a PNG" error from the
    // "missing" one.
    std::ofstream(root / "Sprites" / "Broken.png", std::ios::binary) << "not a png";
  }
  ~SpriteFolder() { std::filesystem::remove_all(root); }
};

TEST(UiDraw, CanvasGroupAlphaMultipliesAndZeroHidesTheSubtree) {
  UiScene scene;
  SceneObject& panel = scene.Element("Panel", {0, 0}, {500, 500});
  auto& group = panel.AddComponent<CanvasGroup>();
  SceneObject& inner = scene.Element("Inner", {0, 0}, {400, 400}, &panel.transform());
  auto& innerGroup = inner.AddComponent<CanvasGroup>();
  scene.Box("Child", {10, 10}, {50, 50}, {1, 0, 0, 0.8f}, &inner.transform());
  scene.Box("Outside", {600, 600}, {50, 50}, {0, 1, 0, 1});

  group.SetAlpha(0.5f);
  innerGroup.SetAlpha(0.5f);
  const UiDrawList& half = scene.Draw();
  // Panel comes before Outside under the canvas, so Child is quad 0, with vertices 0 to 3, and
  // Outside is quad 1, starting at vertex 4.
  ASSERT_EQ(QuadCount(half), 2u);
  EXPECT_FLOAT_EQ(half.vertices[0].color.a, 0.2f);  // 0.8 × 0.5 × 0.5
  EXPECT_FLOAT_EQ(half.vertices[4].color.a, 1.0f);  // outside the groups

  group.SetAlpha(0);
  const UiDrawList& hidden = scene.Draw();
  ASSERT_EQ(QuadCount(hidden), 1u);
  // Green is 1 only in the outside box; the child is red, so this shows which of the two is left.
  EXPECT_EQ(hidden.vertices[0].color.g, 1.0f);
}

TEST(UiDraw, OnlyVisibleGraphicsAreDrawn) {
  const struct {
    const char* what;
    std::function<void(SceneObject& element, Image& image)> change;
    std::size_t quads;
  } cases[] = {
      {"as made", [](SceneObject&, Image&) {}, 1},
      {"object inactive", [](SceneObject& o, Image&) { o.SetActive(false); }, 0},
      {"image disabled", [](SceneObject&, Image& i) { i.SetEnabled(false); }, 0},
      {"colour fully transparent", [](SceneObject&, Image& i) { i.SetAlpha(0); }, 0},
      {"filled to nothing", [](SceneObject&, Image& i) { i.SetFillAmount(0); }, 0},
      {"disabled group does not fade",
       [](SceneObject& o, Image&) {
         // Alpha 0 would hide the box if the group counted, so the one quad expected shows that a
         // disabled group is ignored.
         o.AddComponent<CanvasGroup>().SetAlpha(0);
         o.GetComponent<CanvasGroup>()->SetEnabled(false);
       },
       1},
      {"canvas disabled",
       [](SceneObject& o, Image&) { o.transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false); }, 0},
  };
  for (const auto& c : cases) {
    // A new scene per row keeps one row's change from affecting the next.
    UiScene scene;
    Image& image = scene.Box("Box", {0, 0}, {10, 10}, {1, 1, 1, 1});
    c.change(image.gameObject(), image);
    EXPECT_EQ(QuadCount(scene.Draw()), c.quads) << c.what;
  }
}

TEST(UiDraw, AGraphicWithoutARectSaysSoUnlessItBacksTheCanvas) {
  UiScene scene;
  std::vector<std::string> warnings;
  // Listens before the images are added, because the warning comes when the component is added: it
  // is checked below before the first Draw.
  scene.engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    // The text is a view, so a copy is stored that stays valid after the call.
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  // The canvas object has no RectTransform either, yet it gives no warning, so exactly one is
  // expected, for the stray.
  scene.canvas->AddComponent<Image>().SetColor({0, 0, 0, 1});
  scene.engine.CreateObject("Stray", &scene.canvas->transform()).AddComponent<Image>();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Image on 'Stray' has no RectTransform and draws nothing");
  const UiDrawList& list = scene.Draw();
  ASSERT_EQ(QuadCount(list), 1u);  // the backing covers the screen; the stray draws nothing
  const Rect b = VertexBounds(list);
  EXPECT_EQ(b, (Rect{0, 0, 1080, 1920}));
}

TEST(UiDraw, DrawsCanvasesBySortingOrderThenHierarchyOrder) {
  UiScene scene;  // its canvas has sorting order 0
  // Red is made before the other boxes but drawn last, since its canvas has order 1 against 0.
  SceneObject& front = scene.engine.CreateObject("Front");
  front.AddComponent<Canvas>().SetSortingOrder(1);
  scene.Box("Red", {0, 0}, {10, 10}, {1, 0, 0, 1}, &front.transform());
  Image& parent = scene.Box("Green", {0, 0}, {10, 10}, {0, 1, 0, 1});
  scene.Box("Yellow", {0, 0}, {10, 10}, {1, 1, 0, 1});
  // Made after Yellow but drawn before it: a parent is followed by its children before its next
  // sibling, which gives Green, Blue, Yellow.
  scene.Box("Blue", {0, 0}, {10, 10}, {0, 0, 1, 1}, &parent.transform());
  const UiDrawList& list = scene.Draw();
  ASSERT_EQ(QuadCount(list), 4u);
  const Rgba expected[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.vertices[static_cast<std::size_t>(i) * 4].color, expected[i]) << i;
}

TEST(UiDraw, PlainRoundedAndTextShareOneCommandUntilASpriteIntervenes) {
  SpriteFolder folder;
  UiScene scene(folder.root.string());
  scene.Box("Plain", {0, 0}, {100, 100}, {1, 1, 1, 1});
  scene.Box("Rounded", {0, 0}, {100, 100}, {1, 1, 1, 1}).SetCornerRadius(20);
  Image& sprite = scene.Box("Sprite", {0, 0}, {100, 100}, {1, 1, 1, 1});
  sprite.SetSprite("Sprites/Dot");
  scene.Box("Tinted", {0, 0}, {100, 100}, {1, 0, 0, 1});
  // Textures are told apart by address, so this pointer is compared with those in the commands of
  // both draws.
  const UiTexture* atlas = &scene.engine.System<UiSystem>().atlas().texture();

  // With the sprite out of the way, three neighbouring boxes use the atlas and fit into one
  // command.
  sprite.gameObject().SetActive(false);
  const UiDrawList& shared = scene.Draw();
  ASSERT_EQ(shared.commands.size(), 1u);
  EXPECT_EQ(shared.commands[0].texture, atlas);
  EXPECT_EQ(shared.commands[0].indexCount, shared.indices.size());

  sprite.gameObject().SetActive(true);
  const UiDrawList& split = scene.Draw();
  // The sprite has its own texture and lies between the others, giving atlas, sprite, atlas.
  // Joining the two atlas runs would draw Tinted beneath the sprite instead of above it.
  ASSERT_EQ(split.commands.size(), 3u);
  EXPECT_EQ(split.commands[0].texture, atlas);
  EXPECT_EQ(split.commands[1].texture->width, 2);
  EXPECT_EQ(split.commands[2].texture, atlas);
  // The runs cover the indices exactly, in order.
  std::uint32_t next = 0;
  for (const UiDrawCommand& c : split.commands) {
    EXPECT_EQ(c.firstIndex, next);
    next += c.indexCount;
  }
  EXPECT_EQ(next, split.indices.size());
}

TEST(UiDraw, SpritesLoadFromPngAndFailByFileName) {
  SpriteFolder folder;
  UiScene scene(folder.root.string());
  Image& image = scene.Box("Hand", {100, 100}, {200, 100}, {1, 1, 1, 1});
  image.SetSprite("Sprites/Dot");
  image.SetFillAmount(0.5f);
  const UiDrawList& list = scene.Draw();
  ASSERT_EQ(QuadCount(list), 1u);
  const UiTexture& t = *list.commands[0].texture;
  // Two pixels of four bytes each.
  ASSERT_EQ(t.rgba.size(), 8u);
  // Blue stays 255 beside an alpha of 128, so the colours are kept as they are, not multiplied by
  // alpha.
  EXPECT_EQ(std::vector<std::uint8_t>(t.rgba.begin(), t.rgba.end()), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
  // Half filled: half the width, and only the left half of the picture, not a squeezed whole.
  const Rect bounds = VertexBounds(list);
  EXPECT_FLOAT_EQ(bounds.width, 100);
  float maxU = 0;
  for (const UiVertex& v : list.vertices) maxU = std::max(maxU, v.uv.x);
  // The texture coordinate stops at 0.5 where the picture is cut; a squeezed picture would still
  // reach 1.
  EXPECT_FLOAT_EQ(maxU, 0.5f);

  const struct {
    const char* sprite;
    const char* mentions;
  } failures[] = {{"Sprites/Missing", "Sprites/Missing.png: missing"}, {"Sprites/Broken", "Sprites/Broken.png: not a PNG"}};
  // The error comes from SetSprite itself, not from a later Draw, and must name both the file and
  // the image that asked for it.
  for (const auto& f : failures) {
    try {
      image.SetSprite(f.sprite);
      ADD_FAILURE() << "no error for " << f.sprite;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(f.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Image on 'Hand'"), std::string::npos) << e.what();
    }
  }
}

TEST(UiDraw, RoundedRectanglesStayInsideTheirRectAndClipWhenFilled) {
  const struct {
    Vec2 size;
    float radius, fill;
    float expectedWidth;
  } cases[] = {
      {{200, 100}, 20, 1, 200},
      {{200, 100}, 500, 1, 200},  // radius clamped to half the height: a pill
      {{200, 100}, 20, 0.5f, 100},
      {{200, 100}, 20, 0.05f, 10},  // the cut falls inside the left corner
  };
  for (const auto& c : cases) {
    UiScene scene;
    Image& image = scene.Box("Pill", {100, 100}, c.size, {1, 1, 1, 1});
    image.SetCornerRadius(c.radius);
    image.SetFillAmount(c.fill);
    const UiDrawList& list = scene.Draw();
    const Rect b = VertexBounds(list);
    // Filling cuts from the right, so the left edge stays at 100. With a fill of 0.05 the width is
    // 200 × 0.05 = 10, less than the corner radius of 20.
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.y, 100);
    EXPECT_FLOAT_EQ(b.width, c.expectedWidth);
    EXPECT_FLOAT_EQ(b.height, c.size.y);
    // The outer corner shows the transparent corner of the disc, not its solid middle.
    const UiAtlas& atlas = scene.engine.System<UiSystem>().atlas();
    // Vertex 0 is the bottom-left corner of the shape, so it takes the disc's left u and its
    // bottom v.
    EXPECT_EQ(list.vertices[0].uv, Vec2(atlas.discUvTopLeft().x, atlas.discUvBottomRight().y));
  }
}

TEST(UiDraw, ElementsDrawWithTheirTransformsScaleAndRotation) {
  UiScene scene;
  Image& image = scene.Box("Spinner", {500, 500}, {100, 50}, {1, 1, 1, 1});
  image.transform().SetLocalScale({2, 2, 1});
  image.transform().SetLocalEulerAngles({0, 0, 90});  // about the pivot, its bottom-left corner
  // Scaling makes the box 200 × 100. Turned by 90 degrees about (500, 500), its length runs up
  // from y 500 to 700 and its height runs left from x 500 to 400, hence the bounds below.
  const Rect b = VertexBounds(scene.Draw());
  EXPECT_NEAR(b.x, 400, 1e-3f);
  EXPECT_NEAR(b.y, 500, 1e-3f);
  EXPECT_NEAR(b.width, 100, 1e-3f);
  EXPECT_NEAR(b.height, 200, 1e-3f);
}

TEST(UiDraw, ASteadyUiBuildsItsDrawListWithoutAllocating) {
  UiScene scene;
  SceneObject& panel = scene.Element("Panel", {0, 0}, {1080, 1920});
  panel.AddComponent<CanvasGroup>().SetAlpha(0.7f);
  for (int i = 0; i < 20; ++i) {
    scene.Box("Row", {10, 10.0f + i * 80}, {500, 70}, {1, 1, 1, 1}, &panel.transform()).SetCornerRadius(10);
    Text& label = scene.Element("Label", {520, 10.0f + i * 80}, {400, 70}, &panel.transform()).AddComponent<Text>();
    label.SetText("Row " + std::to_string(i));
    label.SetEffect(TextEffect::Outline);
  }
  // The first draw may allocate, for instance while buffers grow to the size this scene needs.
  scene.Draw();
  // Rows and labels alternate under the panel, so child 3 is the label of row 1.
  panel.transform().GetChild(3)->SetPosition({40, 400, 0});  // a tween moved one element
  scene.Draw();
  // Created only after the two warm-up draws, so the third is the one it measures.
  testsupport::AllocationCounter counter;
  scene.Draw();
  EXPECT_EQ(counter.count(), 0u);
}

TEST(UiDraw, WorldSpaceCanvasesProjectThroughTheMainCameraBeforeTheOverlay) {
  UiScene scene;  // its overlay was made first, yet draws on top
  scene.Box("Hud", {0, 0}, {10, 10}, {1, 1, 1, 1});
  SceneObject& eye = scene.engine.CreateObject("Camera");
  // The tag makes this the main camera, which world-space canvases are projected through.
  eye.SetTag("MainCamera");
  const Camera& camera = eye.AddComponent<Camera>();
  eye.transform().SetPosition({0, 0, -10});
  // Two labels 2×1 world units, made near one first.
  auto label = [&](const char* name, Vec3 at, Rgba color) -> SceneObject& {
    SceneObject& obj = scene.engine.CreateObject(name);
    obj.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    obj.AddComponent<RectTransform>().SetSizeDelta({200, 100});
    obj.transform().SetPosition(at);
    // Brings the rect's 200 × 100 units down to 2 × 1 in the world; the backing shrinks with it as
    // a child.
    obj.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    scene.Box("Backing", {0, 0}, {200, 100}, color, &obj.transform());
    return obj;
  };
  SceneObject& nearLabel = label("Near", {1, 2, 0}, {1, 0, 0, 1});
  // Made second and 5 units further from the camera, yet expected first in the list: distance
  // decides the order, so nearer labels cover farther ones.
  label("Far", {-1, 0, 5}, {0, 1, 0, 1});

  const UiDrawList& list = scene.Draw();
  ASSERT_EQ(QuadCount(list), 3u);
  EXPECT_EQ(list.vertices[0].color.g, 1.0f);              // far label first
  EXPECT_EQ(list.vertices[4].color.r, 1.0f);              // then the near one
  EXPECT_EQ(list.vertices[8].color, (Rgba{1, 1, 1, 1}));  // the HUD on top
  // The near label's corners are where the camera sees them (its pivot is its centre).
  const Vec3 corners[4] = {{0, 1.5f, 0}, {2, 1.5f, 0}, {2, 2.5f, 0}, {0, 2.5f, 0}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 expected = camera.WorldToScreenPoint(corners[i]);
    EXPECT_NEAR(list.vertices[4 + static_cast<std::size_t>(i)].position.x, expected.x, 1e-2f) << i;
    EXPECT_NEAR(list.vertices[4 + static_cast<std::size_t>(i)].position.y, expected.y, 1e-2f) << i;
  }
  // Pointer tests see the HUD only.
  std::vector<RaycastResult> hits;
  // A point where the near label is certainly drawn, and well away from the small HUD box in the
  // corner, so a hit could only come from the label.
  const Vec3 centre = camera.WorldToScreenPoint(nearLabel.transform().position());
  scene.engine.System<EventSystem>().RaycastAll(Vec2(centre), hits);
  EXPECT_TRUE(hits.empty());
  // Behind the camera nothing is drawn of them.
  eye.transform().SetPosition({0, 0, 20});
  // The camera still looks along +z, so from z 20 both labels, at 0 and 5, are behind it and the
  // HUD box is the one quad left.
  EXPECT_EQ(QuadCount(scene.Draw()), 1u);
}

TEST(UiSlider, StretchesItsFillToTheValue) {
  // Values outside 0 to 1 are clamped: 1.5 shows as 1 and -1 as 0.
  const struct { float value, shown; } cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    UiScene scene;
    SceneObject& bar = scene.Element("Bar", {100, 100}, {400, 40});
    SceneObject& fill = scene.Element("Fill", {0, 0}, {0, 0}, &bar.transform());
    auto& fillRect = *fill.GetComponent<RectTransform>();
    fillRect.SetAnchorMax({1, 1});  // full height; the slider owns the horizontal anchors
    auto& slider = bar.AddComponent<Slider>();
    // The fill has a size delta of zero, so its size comes from its anchors alone: at 0.25 it is
    // 400 × 0.25 = 100 wide and starts at the bar's left edge.
    slider.SetFillRect(&fillRect);
    slider.SetValue(c.value);
    EXPECT_FLOAT_EQ(slider.value(), c.shown);
    Vec3 corners[4];
    fillRect.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 100, 1e-3f) << c.value;
    EXPECT_NEAR(corners[2].x - corners[0].x, 400 * c.shown, 1e-3f) << c.value;
    EXPECT_NEAR(corners[2].y - corners[0].y, 40, 1e-3f) << c.value;
  }
  UiScene scene;
  auto& slider = scene.Element("Bar", {0, 0}, {10, 10}).AddComponent<Slider>();
  // NaN compares false with both limits and so can't be clamped sensibly; it is refused with an
  // exception.
  EXPECT_THROW(slider.SetValue(NAN), std::invalid_argument);
}

}  // namespace
