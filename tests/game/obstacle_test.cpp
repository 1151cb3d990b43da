// Obstacles' motion: the spin and the bobbing legs, also over long frames.

#include <gtest/gtest.h>

#include "game/opponents/obstacle.h"
#include "game/opponents/rotate.h"
#include "platform/core/engine.h"

using game::Obstacle;
using platform::Vec3;

namespace {

TEST(ObstacleMotion, SpinFollowsSpeedAndBobbingLegsLandOnTheirEnds) {
  struct Case {
    const char* name;
    Obstacle::Type type;
    float speed;
    double frame;  // seconds per frame
    int frames;
    float yaw;  // expected heading after the frames, degrees
    float y;    // expected local y
  };
  const Case cases[] = {
      {"still spin", Obstacle::Type::ROTATE, 0, 1 / 60.0, 30, 0, 1},
      {"backwards spin", Obstacle::Type::ROTATE, -60, 1 / 60.0, 30, -30, 1},
      // Long frames (the maximum frame time is raised): the first frame's step comes from the
      // physics step the task starts in; then each leg ends in one frame, exactly on its end,
      // and one frame rests between legs.
      {"long frames bob", Obstacle::Type::UP_DOWN, 0, 2.5, 2, 0, 0.4f},
      {"long frames, rest between legs", Obstacle::Type::UP_DOWN, 0, 2.5, 3, 0, 0.4f},
      {"long frames, next leg", Obstacle::Type::UP_DOWN, 0, 2.5, 4, 0, 1},
      {"both at once", Obstacle::Type::ROTATE_UP_DOWN, 30, 1 / 60.0, 60, 30, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;
    engine.time().maximumDeltaTime = 10;
    platform::SceneObject& obj = engine.CreateObject("obstacle");
    obj.transform().SetLocalPosition({0, 1, 0});
    Obstacle& o = obj.AddComponent<Obstacle>();
    o.type = c.type;
    o.speed = c.speed;
    for (int i = 0; i < c.frames; ++i) engine.Tick(c.frame);
    EXPECT_NEAR(obj.transform().localPosition().y, c.y, 1e-3f);
    const Vec3 forward = obj.transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), c.yaw, 0.6f);
  }
}

TEST(RotateComponent, TurnsAtItsRatePerSecond) {
  platform::Engine engine;
  platform::SceneObject& obj = engine.CreateObject("prop");
  obj.AddComponent<game::Rotate>().rotation = {0, 90, 0};
  for (int i = 0; i < 60; ++i) engine.Tick(1 / 60.0);
  const Vec3 forward = obj.transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 90, 2.0f);
}

}  // namespace
