// Cameras: the conversions between world points and screen pixels, the main camera, and
// settings out of range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

using namespace platform;

namespace {

// Runs real cameras inside a real engine and compares what they compute with plain geometry, with
// no drawing device involved. The tests build their own scene, and the loops build one per case,
// so no camera, setting or warning carries over to the next. The scene's log listener collects
// warnings as the engine emits them, which lets the settings test check both the value a camera
// kept and the message it gave. Screen size and camera pose are set before a conversion is asked
// for, because the expected pixels depend on both.
struct CameraScene {
  Engine engine;
  std::vector<std::string> warnings;

  CameraScene() {
    engine.log().sinks().AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  Camera& Add(const char* name, const char* tag = "MainCamera") {
    SceneObject& obj = engine.CreateObject(name);
    obj.SetTag(tag);
    return obj.AddComponent<Camera>();
  }
};

TEST(CameraConversion, WorldToScreenAndBackReturnsThePoint) {
  struct Pose {
    Vec3 position;
    Vec3 euler;
    float fov;
    ScreenState screen;
  };
  // The screens differ in shape as well as size, so a mix-up of width and height in either
  // direction of the conversion cannot cancel out in all three poses.
  const Pose poses[] = {
      {{0, 12, -9}, {50, 0, 0}, 60, {540, 960}},       // the game's launch view, portrait
      {{3, -2, 5}, {-20, 135, 30}, 35, {1080, 1920}},  // rolled and turned
      {{0, 0, 0}, {0, 0, 0}, 90, {1920, 1080}},        // landscape, wide
  };
  const Vec3 points[] = {{0, 0, 0}, {1.5f, 0.2f, 4}, {-3, 2, 10}, {0.01f, -0.5f, 1}};
  for (const Pose& pose : poses) {
    CameraScene s;
    s.engine.screen() = pose.screen;
    Camera& camera = s.Add("Camera");
    camera.transform().SetPosition(pose.position);
    camera.transform().SetEulerAngles(pose.euler);
    camera.SetFieldOfView(pose.fov);
    for (const Vec3& p : points) {
      // Points in front of the camera only; the conversion promises nothing behind it.
      const Vec3 world = camera.transform().TransformPoint(p + Vec3(0, 0, 2));
      // With the offset of 2 the points lie 2, 6, 12 and 3 units ahead of the camera, well past
      // the near plane at 0.3.
      const Vec3 screen = camera.WorldToScreenPoint(world);
      ASSERT_GT(screen.z, 0);
      const Vec3 back = camera.ScreenToWorldPoint(screen);
      // The allowed error grows with depth, because the same rounding in pixels covers more world
      // space farther away: 0.003 at depth 2, 0.013 at depth 12.
      EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f * (1 + screen.z)) << "fov " << pose.fov << " point " << p.x;
    }
  }
}

TEST(CameraConversion, ScreenEdgesMatchTheFieldOfView) {
  CameraScene s;
  s.engine.screen() = {540, 960};
  Camera& camera = s.Add("Camera");
  camera.transform().SetPosition({1, 2, 3});
  camera.transform().SetEulerAngles({0, 90, 0});  // looking down +x
  camera.SetFieldOfView(60);
  const float d = 10;
  // The field of view is vertical, so half of 60 degrees gives the half height: 10 * tan(30) =
  // 5.77. The width follows from the screen's shape: 5.77 * 540 / 960 = 3.25.
  const float halfHeight = d * std::tan(glm::radians(30.0f));
  const float halfWidth = halfHeight * 540.0f / 960.0f;
  const Vec3 eye = camera.transform().position(), forward = camera.transform().forward();
  const Vec3 up = camera.transform().up(), right = camera.transform().right();
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // Pixels count from the bottom-left corner, so the top edge is y = 960. The third screen value
  // is the distance along the view direction, not a 0 to 1 depth.
  const Case cases[] = {
      {eye + forward * d, {270, 480, d}},                                      // straight ahead: the centre
      {eye + forward * d + up * halfHeight, {270, 960, d}},                    // top edge
      {eye + forward * d - right * halfWidth, {0, 480, d}},                    // left edge
      {eye + forward * d + right * halfWidth - up * halfHeight, {540, 0, d}},  // bottom-right corner
  };
  for (const Case& c : cases) {
    const Vec3 got = camera.WorldToScreenPoint(c.world);
    EXPECT_NEAR(got.x, c.screen.x, 0.05f);
    EXPECT_NEAR(got.y, c.screen.y, 0.05f);
    EXPECT_NEAR(got.z, c.screen.z, 1e-4f);
  }
  EXPECT_LT(camera.WorldToScreenPoint(eye - forward * 2.0f).z, 0) << "behind the camera";
}

TEST(MainCamera, IsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  CameraScene s;
  EXPECT_EQ(Camera::main(), nullptr);
  // Created before the tagged ones, so a search that ignored the tag would return this camera.
  Camera& untagged = s.Add("Spare", "Untagged");
  Camera& first = s.Add("First");
  Camera& second = s.Add("Second");
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
  first.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &first);
  s.engine.Destroy(first.gameObject());
  s.engine.Tick(1.0 / 60.0);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST(CameraSettings, OutOfRangeIsRefusedWithAWarning) {
  struct Case {
    const char* setting;
    void (*set)(Camera&);
    float (*get)(const Camera&);
    float kept;
  };
  // Both ends of the field of view, 0 and 180, are themselves refused. The planes are checked
  // against each other: near 600 lies past the default far of 500, and far 0.1 lies before the
  // default near of 0.3.
  const Case cases[] = {
      {"fieldOfView", [](Camera& c) { c.SetFieldOfView(0); }, [](const Camera& c) { return c.fieldOfView(); }, 60},
      {"fieldOfView", [](Camera& c) { c.SetFieldOfView(180); }, [](const Camera& c) { return c.fieldOfView(); }, 60},
      {"fieldOfView", [](Camera& c) { c.SetFieldOfView(NAN); }, [](const Camera& c) { return c.fieldOfView(); }, 60},
      {"nearClipPlane", [](Camera& c) { c.SetNearClipPlane(-1); }, [](const Camera& c) { return c.nearClipPlane(); }, 0.3f},
      {"nearClipPlane", [](Camera& c) { c.SetNearClipPlane(600); }, [](const Camera& c) { return c.nearClipPlane(); }, 0.3f},
      {"farClipPlane", [](Camera& c) { c.SetFarClipPlane(0.1f); }, [](const Camera& c) { return c.farClipPlane(); }, 500},
  };
  for (const Case& c : cases) {
    CameraScene s;
    Camera& camera = s.Add("Eye");
    c.set(camera);
    EXPECT_EQ(c.get(camera), c.kept) << c.setting;
    // Stops the test on any other count, because the next lines read the first warning.
    ASSERT_EQ(s.warnings.size(), 1u) << c.setting;
    EXPECT_NE(s.warnings[0].find(c.setting), std::string::npos) << s.warnings[0];
    EXPECT_NE(s.warnings[0].find("'Eye'"), std::string::npos) << s.warnings[0];
  }
}

}  // namespace
