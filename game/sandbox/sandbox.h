#pragma once
/// The host of the sandbox scene, where the stroke drawing and the ballistic launcher can be
/// tried by hand: strokes are drawn inside the drawing area, a tap anywhere else throws the
/// ball at its target.

#include "game/drawing/drawing_physics.h"
#include "game/opponents/projectile.h"
#include "platform/core/component.h"

namespace game {

class Sandbox final : public platform::ComponentOf<Sandbox> {
 public:
  // Editor-set.
  platform::Ref<Projectile> projectile;
  platform::Ref<DrawingPhysics> drawing;
  /// Seconds from a throw until the ball is back and a new target is picked.
  float resetDelay = 3;

  /// Starts the game status (strokes are drawn only while it is STARTED), readies the
  /// launcher on a first target, and reports each finished stroke as an app event.
  void Start() override;
  /// A tap outside the drawing area throws a ready ball, or brings a flying one back at once.
  void Update() override;
  void OnDestroy() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void Recall();
  platform::Task ComeBack();

  platform::TaskHandle comeBack_;
};

}  // namespace game
