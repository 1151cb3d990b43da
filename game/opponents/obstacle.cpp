#include "game/opponents/obstacle.h"

#include <algorithm>

#include "game/crowd/tile.h"
#include "platform/physics/collider.h"

namespace game {

using platform::Vec3;

namespace {
constexpr float kBobLeg = 0.6f;       // units along the parent's y
constexpr float kBobDuration = 2.0f;  // seconds per leg
}  // namespace

void Obstacle::VisitFields(platform::FieldVisitor& v) {
  // The asset format keeps "type" for the component's own type name.
  v.Field("obstacleType", type, kTypeNames);
  v.Field("speed", speed);
}

void Obstacle::Start() {
  switch (type) {
    case Type::ROTATE: StartTask(Rotate()); break;
    case Type::UP_DOWN: StartTask(MoveUpDown()); break;
    case Type::ROTATE_UP_DOWN:
      StartTask(Rotate());
      StartTask(MoveUpDown());
      break;
  }
}

platform::Task Obstacle::Rotate() {
  for (;;) {
    transform().Rotate(Vec3(0, 1, 0), speed * platform::Time::deltaTime());
    co_await platform::NextFrame();
  }
}

platform::Task Obstacle::MoveUpDown() {
  float d = kBobLeg;
  for (;;) {
    // Each leg starts where the last one ended, so rounding never makes the bar drift.
    const Vec3 from = transform().localPosition();
    const Vec3 to = from - Vec3(0, 1, 0) * d;
    float time = 0;
    while (time < kBobDuration) {
      time += platform::Time::deltaTime();
      transform().SetLocalPosition(glm::mix(from, to, std::min(time / kBobDuration, 1.0f)));
      co_await platform::NextFrame();
    }
    d = -d;
    co_await platform::NextFrame();
  }
}

void Obstacle::OnTriggerEnter(platform::Collider& other) {
  if (hit_ || !other.gameObject().CompareTag("Tile")) return;
  const Tile* tile = other.gameObject().GetComponent<Tile>();
  if (tile && !tile->AdvancedTile()) hit_ = true;
}

}  // namespace game
