// The camera rig: the smoothing spring, and presets applied at once.

#include <gtest/gtest.h>

#include "game/camera/racer_camera.h"
#include "game/camera/smooth_damp.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

using game::RacerCamera;
using game::SmoothDamp;
using platform::Vec3;

namespace {

// Steps SmoothDamp by hand towards a fixed goal, then runs the RacerCamera on a small rig. The rig
// object follows its playerBody with that smoothing on engine ticks, while SwitchCamera places the
// child camera locally from a preset; the two motions are therefore tested apart. A switch of zero
// length must finish inside the call, so its test never ticks the engine.
TEST(SmoothDamp, ApproachesWithoutEverPassingTheGoal) {
  struct Case {
    float smoothTime, dt;
    Vec3 start, velocity;
  };
  const Case cases[] = {
      {0.05f, 1 / 60.0f, {0, 0, 0}, {0, 0, 0}},
      {0.05f, 1 / 60.0f, {0, 0, 0}, {0, 0, 80}},  // already rushing at the goal
      {0.0f, 1 / 60.0f, {3, -2, 1}, {0, 0, 0}},   // a zero smoothing time is clamped, not divided by
      {2.0f, 0.5f, {-5, 0, 0}, {0, 0, 0}},
  };
  const Vec3 goal{0, 0, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smoothTime);
    // The velocity lives outside SmoothDamp and goes into each call, so it must carry over from
    // step to step.
    Vec3 p = c.start, v = c.velocity;
    float lastDistance = glm::distance(p, goal);
    for (int i = 0; i < 600; ++i) {
      const Vec3 before = p;
      p = SmoothDamp(p, goal, v, c.smoothTime, c.dt);
      // The product is negative while the new point is short of the goal and positive once it is
      // beyond. From 0 towards 10, a step to 8 gives 10 * -2 = -20, and a step to 12 gives 10 * 2
      // = 20 and fails.
      EXPECT_LE(glm::dot(goal - before, p - goal), 1e-5f) << "passed the goal at step " << i;
      EXPECT_LE(glm::distance(p, goal), lastDistance + 1e-5f);
      lastDistance = glm::distance(p, goal);
    }
    EXPECT_NEAR(lastDistance, 0, 1e-3f);
  }
}

struct Rig {
  platform::Engine engine;
  RacerCamera* rig = nullptr;
  platform::Camera* camera = nullptr;
  Rig() {
    platform::SceneObject& obj = engine.CreateObject("rig");
    rig = &obj.AddComponent<RacerCamera>();
    platform::SceneObject& cam = engine.CreateObject("Main Camera", &obj.transform());
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<platform::Camera>();
    // Two presets share the type FIGHT, so a lookup that took the last match would give a field of
    // view of 30 instead of 62.
    rig->cameraLocations = {{RacerCamera::CameraType::FIGHT, {0, 9, -5}, {50, 0, 0}, 62},
                            {RacerCamera::CameraType::FIGHT, {1, 1, 1}, {0, 0, 0}, 30},
                            {RacerCamera::CameraType::JUMP, {0, 3, -4}, {10, 0, 0}, 0}};
  }
};

TEST(RacerCameraPresets, AZeroLengthTweenLandsAndCallsBackBeforeReturning) {
  struct Case {
    const char* name;
    RacerCamera::CameraType type;
    bool calledBack;
    Vec3 position;
    float fov;
  };
  const Case cases[] = {
      {"first of two presets of a type", RacerCamera::CameraType::FIGHT, true, {0, 9, -5}, 62},
      {"fov 0 keeps the field of view", RacerCamera::CameraType::JUMP, true, {0, 3, -4}, 60},
      {"no preset: nothing, no callback", RacerCamera::CameraType::FLY, false, {0, 0, 0}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    // A known starting value, so that the cases that must leave the field of view alone can expect
    // 60.
    r.camera->SetFieldOfView(60);
    bool called = false;
    r.rig->SwitchCamera(c.type, true, 0, [&] { called = true; });
    EXPECT_EQ(called, c.calledBack);
    EXPECT_FALSE(r.rig->transition);
    EXPECT_NEAR(glm::distance(r.camera->transform().localPosition(), c.position), 0, 1e-5f);
    EXPECT_FLOAT_EQ(r.camera->fieldOfView(), c.fov);
  }
}

TEST(RacerCameraFollow, NoFocusMeansNoMotionAndALockedAxisStopsFollowing) {
  Rig r;
  r.rig->follow = true;
  r.rig->revolve(true);
  r.engine.Tick(1.0 / 60);
  // Following and revolving are both on here, but playerBody is not set yet, so neither may move
  // the rig.
  EXPECT_EQ(r.rig->transform().position(), Vec3(0));
  EXPECT_EQ(r.rig->transform().rotation(), platform::Quat(1, 0, 0, 0));

  platform::SceneObject& focus = r.engine.CreateObject("focus");
  focus.transform().SetPosition({2, 5, 8});
  r.rig->revolve(false);
  r.rig->lockYPosition = true;
  r.rig->playerBody = &focus.transform();
  for (int i = 0; i < 120; ++i) r.engine.Tick(1.0 / 60);
  const Vec3 p = r.rig->transform().position();
  EXPECT_NEAR(p.x, 2, 1e-3f);
  EXPECT_NEAR(p.z, 8, 1e-3f);
  // Compared exactly: the focus is at height 5, and a locked axis must not creep towards it at
  // all.
  EXPECT_EQ(p.y, 0);
}

}  // namespace
