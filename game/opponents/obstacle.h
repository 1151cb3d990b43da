#pragma once
/// A hazard on the board that spins, bobs, or both, and is spent by the first ordinary crowd
/// tile it touches.

#include <array>

#include "platform/core/engine.h"

namespace game {

class Obstacle final : public platform::ComponentOf<Obstacle> {
 public:
  enum class Type { ROTATE = 0, UP_DOWN = 1, ROTATE_UP_DOWN = 2 };
  static constexpr std::array<const char*, 3> kTypeNames{"ROTATE", "UP_DOWN", "ROTATE_UP_DOWN"};

  Type type = Type::ROTATE;
  float speed = 0;  ///< spin, degrees per second of game time

  /// Spent: it no longer knocks tiles out, though it keeps moving.
  bool hit() const { return hit_; }

  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task Rotate();
  platform::Task MoveUpDown();

  bool hit_ = false;
};

}  // namespace game
