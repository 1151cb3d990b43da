// Frames drawn for real, through SDL's offscreen driver and Mesa's software GL at 270×480, and
// checked where their pixels must be.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/gl_device.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/png_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

constexpr const char* kAssets = GRIDSWARMER_FIXTURES_DIR "/../../assets";
constexpr int kWidth = 270, kHeight = 480;
// In bytes this is about (51, 102, 204). The pixel tests lean on those values: a green limit of 40
// or a red minimum of 120 rules the sky out.
const Rgba kSky{0.2f, 0.4f, 0.8f, 1};

struct Pixel {
  int x, y;  // from the bottom left, as the engine counts
};

// One offscreen window and device for the suite; each test brings its own engine and scene.
class OffscreenFrame : public ::testing::Test {
 protected:
  // The device is tried only once a window is open. A failure is not reported here but kept in
  // error_, where SetUp finds it.
  static void SetUpTestSuite() {
    WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.offscreen = true;
    window_ = Window::Open(settings, &error_);
    if (window_) device_ = GlRenderDevice::Create(&error_);
  }
  // Reverse of creation: the device goes while the window it was made with still exists.
  static void TearDownTestSuite() {
    device_.reset();
    window_.reset();
  }

  // A fatal failure here makes the test framework skip the test's body, so the tests can use the
  // device without checking it.
  void SetUp() override {
    ASSERT_TRUE(device_) << "no offscreen GL: " << error_;
    // With the engine's screen the same size as the window, WorldToScreenPoint yields coordinates
    // that match the pixels read back.
    engine_.screen() = {kWidth, kHeight};
    engine_.System<RenderSystem>().SetDevice(device_.get());
  }
  // The device outlives each test's engine, so the engine lets go of it before being destroyed.
  void TearDown() override { engine_.System<RenderSystem>().SetDevice(nullptr); }

  // A camera at `position` looking at the origin, over a sky of one colour.
  Camera& AddCamera(const Vec3& position) {
    SceneObject& obj = engine_.CreateObject("Main Camera");
    obj.SetTag("MainCamera");
    obj.transform().SetPosition(position);
    obj.transform().LookAt(Vec3(0));
    Camera& camera = obj.AddComponent<Camera>();
    // The sky takes three colours. Making them equal leaves no gradient, so IsSky can compare with
    // one colour wherever the pixel lies.
    camera.SetSky({kSky, kSky, kSky});
    return camera;
  }
  // The position is local: relative to the parent when one is given, otherwise the same as a world
  // position.
  SceneObject& AddShape(const char* name, const ShapeParams& shape, const Vec3& at, const Rgba& color,
                        Transform* parent = nullptr) {
    SceneObject& obj = engine_.CreateObject(name, parent);
    obj.transform().SetLocalPosition(at);
    obj.AddComponent<MeshFilter>().SetParams(shape);
    obj.AddComponent<MeshRenderer>().material().SetColor(color);
    return obj;
  }
  // Advances the engine by one frame of 1/60 s and reads back what it drew. Time moves on with
  // each call, so a test that draws twice sees two successive frames.
  FrameImage Draw() {
    engine_.Tick(1.0 / 60.0);
    return ReadFramebuffer(kWidth, kHeight);
  }
  // The image stores its top row first while Pixel counts from the bottom, so y = 0 reads row 479
  // and y = 479 reads row 0.
  static Rgba8 At(const FrameImage& image, Pixel p) { return image.At(p.x, kHeight - 1 - p.y); }
  // Allows 2 steps of 255 per channel for rounding: red 0.2 becomes 51, so 49 to 53 pass.
  static bool IsSky(Rgba8 c) {
    const auto near = [](std::uint8_t v, float f) {
      return std::abs(static_cast<int>(v) - static_cast<int>(f * 255 + 0.5f)) <= 2;
    };
    return near(c.r, kSky.r) && near(c.g, kSky.g) && near(c.b, kSky.b);
  }

  Engine engine_{EngineSettings{kAssets, "", 0}};
  // Static because the test framework builds a new fixture object for each test, while the window
  // and device must last for the whole suite.
  static std::unique_ptr<Window> window_;
  static std::unique_ptr<GlRenderDevice> device_;
  static std::string error_;
};

std::unique_ptr<Window> OffscreenFrame::window_;
std::unique_ptr<GlRenderDevice> OffscreenFrame::device_;
std::string OffscreenFrame::error_;

// Leaves the shape field at its default, which the tests here rely on being a box.
ShapeParams Box(const Vec3& size) {
  ShapeParams p;
  p.size = size;
  return p;
}

// Goes through to_string because a byte streamed directly would print as a character, not a
// number.
std::string Describe(Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST_F(OffscreenFrame, RedBoxWhereTheCameraLooksAndSkyAroundIt) {
  Camera& camera = AddCamera({0, 0, -6});
  AddShape("Box", Box(Vec3(1)), Vec3(0), {1, 0, 0, 1});
  const FrameImage image = Draw();

  // Where the camera says the box's front face lies on screen.
  const Vec3 lo = camera.WorldToScreenPoint({-0.5f, -0.5f, -0.5f});
  // The camera sits at z = -6, so the face towards it is the one at z = -0.5. Its outline is the
  // box's outline on screen, as the far face looks smaller.
  const Vec3 hi = camera.WorldToScreenPoint({0.5f, 0.5f, -0.5f});
  // Guards the samples below: points 3 pixels in from the corners are inside only if the box is
  // reasonably wide. A view mirrored left to right would fail here too.
  ASSERT_GT(hi.x - lo.x, 20);
  const Pixel inside[] = {{kWidth / 2, kHeight / 2},
                          {static_cast<int>(lo.x) + 3, static_cast<int>(lo.y) + 3},
                          {static_cast<int>(hi.x) - 3, static_cast<int>(hi.y) - 3}};
  for (const Pixel p : inside) {
    const Rgba8 c = At(image, p);
    // Red is only asked to pass 120, not 255, which leaves room for shading.
    EXPECT_TRUE(c.r > 120 && c.g < 40 && c.b < 40) << "box at " << p.x << "," << p.y << " is " << Describe(c);
  }
  const Pixel outside[] = {
      {2, 2}, {kWidth - 3, kHeight - 3}, {static_cast<int>(lo.x) - 8, kHeight / 2}, {kWidth / 2, static_cast<int>(hi.y) + 8}};
  for (const Pixel p : outside)
    EXPECT_TRUE(IsSky(At(image, p))) << "sky at " << p.x << "," << p.y << " is " << Describe(At(image, p));
}

TEST_F(OffscreenFrame, MirroredObjectsStillShowTheirFrontFaces) {
  // A plane has no back: drawn inside out, it would vanish against the sky.
  AddCamera({0, 5, -1});
  ShapeParams plane;
  plane.shape = MeshShape::Plane;
  plane.size = {3, 0, 3};
  SceneObject& ground = AddShape("Ground", plane, Vec3(0), {1, 0, 0, 1});
  // A negative scale on an odd number of axes reverses the triangles' winding, as in the second
  // and third cases. The last flips two axes, which amounts to a half turn and keeps the winding,
  // so a renderer that reacted to any negative sign would fail it.
  const Vec3 scales[] = {{1, 1, 1}, {-1, 1, 1}, {1, 1, -2}, {-1, 1, -1}};
  for (const Vec3& scale : scales) {
    ground.transform().SetLocalScale(scale);
    const Rgba8 c = At(Draw(), {kWidth / 2, kHeight / 2});
    EXPECT_TRUE(c.r > 120 && c.b < 60) << "scale " << scale.x << "," << scale.y << "," << scale.z << ": " << Describe(c);
  }
}

TEST_F(OffscreenFrame, SeeThroughObjectsBlendOverWhatIsBehind) {
  AddCamera({0, 0, -6});
  AddShape("Wall", Box({3, 3, 0.2f}), {0, 0, 2}, {1, 0, 0, 1});
  AddShape("Glass", Box({1, 1, 0.1f}), {0, 0, 0}, {0, 0, 1, 0.5f});
  const Rgba8 c = At(Draw(), {kWidth / 2, kHeight / 2});
  // Each limit rules out a different failure: without the wall showing through, red would be
  // missing; without the glass, blue would be; and bare sky has far too much green.
  EXPECT_TRUE(c.r > 50 && c.b > 50 && c.g < 30) << "red wall through blue glass: " << Describe(c);
}

TEST_F(OffscreenFrame, TextLabelInksOnlyInsideItsRect) {
  AddCamera({0, 0, -6});
  SceneObject& canvas = engine_.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& label = engine_.CreateObject("Label", &canvas.transform());
  auto& rt = label.AddComponent<RectTransform>();
  rt.SetSizeDelta({800, 300});
  Text& text = label.AddComponent<Text>();
  text.SetText("LEVEL 12");
  text.SetFontSize(120);
  text.SetColor({1, 1, 1, 1});
  const FrameImage image = Draw();

  Vec3 corners[4];
  // Corner 0 serves as the bottom left and corner 2 as the top right. They are compared with pixel
  // positions directly, with no camera in between.
  rt.GetWorldCorners(corners);
  int ink = 0, strays = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Half-open on both axes, so a pixel lying on the right or top edge counts as outside.
      const bool inRect = x >= corners[0].x && x < corners[2].x && y >= corners[0].y && y < corners[2].y;
      const bool sky = IsSky(At(image, {x, y}));
      if (inRect && !sky) ++ink;
      // With nothing but the label in the scene, a pixel that is not sky must be ink.
      if (!inRect && !sky) ++strays;
    }
  }
  EXPECT_GT(ink, 200) << "the label drew too little";
  EXPECT_EQ(strays, 0) << "the label drew outside its rect";
}

TEST_F(OffscreenFrame, CanvasGroupAtAlphaZeroHidesItsChildren) {
  AddCamera({0, 0, -6});
  SceneObject& canvas = engine_.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& panel = engine_.CreateObject("Panel", &canvas.transform());
  panel.AddComponent<RectTransform>().SetSizeDelta({600, 600});
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  SceneObject& child = engine_.CreateObject("Child", &panel.transform());
  child.AddComponent<RectTransform>().SetSizeDelta({400, 400});
  child.AddComponent<Image>().SetColor({1, 1, 0, 1});
  const Pixel centre{kWidth / 2, kHeight / 2};

  // Drawing once while visible proves that the image covers this pixel. Without it, the check at
  // alpha 0 would also pass for an image that never drew.
  EXPECT_FALSE(IsSky(At(Draw(), centre))) << "the image should show while its group is visible";
  group.SetAlpha(0);
  EXPECT_TRUE(IsSky(At(Draw(), centre)));
}

TEST_F(OffscreenFrame, CharacterShadowFallsOnTheGroundNotOnTheSky) {
  Camera& camera = AddCamera({0, 6, -6});
  SceneObject& sun = engine_.CreateObject("Sun");
  sun.transform().SetEulerAngles({45, 90, 0});  // straight along +x and down: shadows to the right
  sun.AddComponent<Light>().SetShadowStrength(0.6f);
  // Centred at y = -0.1 and 0.2 thick, so its top lies at y = 0, and it reaches from x = -1.5 to
  // 1.5.
  AddShape("Ground", Box({3, 0.2f, 3}), {0, -0.1f, 0}, {1, 1, 1, 1});
  SceneObject& character = engine_.CreateObject("Character");
  character.transform().SetPosition({0.6f, 0, 0});
  character.AddComponent<Animator>();
  ShapeParams post;
  post.shape = MeshShape::Cylinder;
  post.radius = 0.15f;
  post.height = 1;
  // The offset of 0.5 is half the post's height, which puts its foot on the ground at the
  // character's x of 0.6.
  AddShape("Body", post, {0, 0.5f, 0}, {1, 1, 1, 1}, &character.transform());
  const FrameImage image = Draw();

  const auto screen = [&](const Vec3& world) {
    const Vec3 s = camera.WorldToScreenPoint(world);
    return Pixel{static_cast<int>(s.x), static_cast<int>(s.y)};
  };
  // Light along +x at 45 degrees: the post's shadow lies from its foot 1 unit to the right.
  const Rgba8 shade = At(image, screen({1.1f, 0, 0}));
  // The shadow's axis runs from x = 0.6 to 1.6, so the shaded sample at 1.1 is its middle. This
  // one lies on the sunny side of the post, away from the shadow.
  const Rgba8 lit = At(image, screen({-1.0f, 0, 0}));
  // A gap of 40 steps keeps small shading differences from passing as a shadow.
  EXPECT_LT(shade.r + 40, lit.r) << "shadow " << Describe(shade) << " against lit ground " << Describe(lit);
  // Beyond the ground's edge the shadow would hang over the sky; there is nothing to fall on.
  const Pixel past = screen({1.62f, 0, 0});
  // The sample at x = 1.62 is past the ground's edge at 1.5 but still within the shadow's reach,
  // 1.6 plus the post's radius of 0.15. A shadow drawn without regard to the ground would darken
  // the sky here.
  EXPECT_TRUE(IsSky(At(image, past))) << Describe(At(image, past));
}

TEST_F(OffscreenFrame, LinesAndParticlesShow) {
  Camera& camera = AddCamera({0, 0, -6});
  SceneObject& stroke = engine_.CreateObject("Stroke");
  LineRenderer& line = stroke.AddComponent<LineRenderer>();
  const Vec3 points[] = {{-1.5f, -1, 0}, {1.5f, -1, 0}};
  line.SetPositions(points);
  line.SetStartWidth(0.2f);
  line.SetEndWidth(0.2f);
  line.material().SetColor({0, 1, 0, 1});

  SceneObject& sparks = engine_.CreateObject("Sparks");
  sparks.transform().SetPosition({0, 1, 0});
  ParticleSystem& fx = sparks.AddComponent<ParticleSystem>();
  // No speed, no steady emission and a point shape leave just the burst of 3 at time 0, resting
  // where it was emitted. One drawn frame is therefore enough to find it.
  fx.SetStartSpeed(0);
  fx.SetEmissionRate(0);
  fx.AddBurst(0, 3);
  fx.SetShape(ParticleShape::Point);
  fx.SetStartSize(0.5f);
  fx.SetStartColor({1, 0, 1, 1});
  const FrameImage image = Draw();

  const Vec3 mid = camera.WorldToScreenPoint({0, -1, 0});
  const Rgba8 l = At(image, {static_cast<int>(mid.x), static_cast<int>(mid.y)});
  EXPECT_TRUE(l.g > 200 && l.r < 30 && l.b < 30) << "line " << Describe(l);
  // Must stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_FALSE(fx.particles().empty());
  // Looks where the particle actually is rather than assuming that it stayed at the emitter.
  const Vec3 spark = camera.WorldToScreenPoint(fx.particles().front().position);
  const Rgba8 p = At(image, {static_cast<int>(spark.x), static_cast<int>(spark.y)});
  EXPECT_TRUE(p.r > 100 && p.b > 100 && p.g < 40) << "particle " << Describe(p);
}

TEST_F(OffscreenFrame, PngKeepsTheFrameTheRightWayUp) {
  // Red box low on the screen: the PNG's top rows must be sky and its red near the bottom.
  AddCamera({0, 0, -6});
  AddShape("Box", Box({4, 1, 1}), {0, -2, 0}, {1, 0, 0, 1});
  const FrameImage image = Draw();
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("gridswarmer-shot-" + std::to_string(::getpid()) + ".png");
  std::string why;
  ASSERT_TRUE(WritePng(file, image, &why)) << why;
  UiTexture read;
  // An empty string means success; otherwise the text is shown as the reason.
  ASSERT_EQ(ReadPngFile(file.string(), read), "");
  // Removed ahead of the remaining checks, so a failure in those leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(read.width, kWidth);
  ASSERT_EQ(read.height, kHeight);
  // Reads the red byte of the middle column. Row 10 gives (10 * 270 + 135) * 4 = 11340, an index
  // that holds only for the size just asserted.
  const auto red = [&](int row) { return read.rgba[(static_cast<std::size_t>(row) * kWidth + kWidth / 2) * 4]; };
  EXPECT_LT(red(10), 80) << "top row";
  const Vec3 box = engine_.System<RenderSystem>().mainCamera()->WorldToScreenPoint({0, -2, -0.5f});
  // The camera counts y from the bottom and the PNG's rows from the top, hence the flip. An image
  // saved upside down would show sky here.
  EXPECT_GT(red(kHeight - 1 - static_cast<int>(box.y)), 120) << "the box, counted from the top";
}

// The scene mixes solid, animated, see-through and text drawing, so that an allocation in one of
// those paths shows up in the count.
TEST_F(OffscreenFrame, SteadyFramesDrawnForRealAllocateNothing) {
  AddCamera({0, 4, -6});
  AddShape("Ground", Box({4, 0.2f, 4}), {0, -0.1f, 0}, {1, 1, 1, 1});
  const Template character = engine_.resources().LoadTemplate("Templates/Character");
  for (int i = 0; i < 12; ++i) {
    SceneObject& c = engine_.Instantiate(character);
    // Lays the twelve out in four columns and three rows: x runs from -0.9 to 0.9 and, as i / 4 is
    // an integer division, z takes -0.6, 0 and 0.6.
    c.transform().SetPosition({(i % 4 - 1.5f) * 0.6f, 0, (i / 4 - 1) * 0.6f});
    c.GetComponent<Animator>()->SetBool("Run", true);
  }
  AddShape("Glass", Box(Vec3(0.5f)), {0, 1, -1}, {1, 1, 1, 0.4f});
  SceneObject& canvas = engine_.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& label = engine_.CreateObject("Label", &canvas.transform());
  label.AddComponent<RectTransform>().SetSizeDelta({800, 200});
  label.AddComponent<Text>().SetText("LEVEL 3");
  // Warm-up frames, in which buffers and caches may still grow. The counter is made after them, so
  // what they allocate is not held against the steady frames.
  for (int i = 0; i < 30; ++i) Draw();

  testsupport::AllocationCounter counter;
  // Calls Tick rather than Draw, because reading the frame back into a new image would itself need
  // memory.
  for (int i = 0; i < 30; ++i) engine_.Tick(1.0 / 60.0);
  EXPECT_EQ(counter.count(), 0u);
}

// Uses no fixture, since writing a PNG needs neither a window nor a device.
TEST(OffscreenPng, UnwritablePathIsAnError) {
  FrameImage image;
  image.width = 2;
  image.height = 1;
  // Two pixels of four bytes each, so the image is valid and the path alone can make the first
  // write fail.
  image.rgba.assign(8, 255);
  std::string why;
  EXPECT_FALSE(WritePng("/proc/no/such/dir/shot.png", image, &why));
  EXPECT_NE(why.find("shot.png"), std::string::npos) << why;
  // Seven bytes no longer match 2 by 1 pixels, so the write must be refused even though the
  // directory exists.
  image.rgba.pop_back();
  EXPECT_FALSE(WritePng(std::filesystem::temp_directory_path() / "x.png", image, &why));
}

}  // namespace
