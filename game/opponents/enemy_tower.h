#pragma once
/// The tower of blocks some ships carry: struck by the leader, it sinks into the deck within
/// half a second, spraying pooled blocks, then the final jewels.

#include "platform/core/engine.h"

namespace game {

class EnemyTower final : public platform::ComponentOf<EnemyTower> {
 public:
  /// The local height the tower sinks to. A ship whose deck stands higher in its own frame sets
  /// it so the tower ends on the deck rather than through the hull, with its rider in view.
  float sinkTo = -1.78f;

  /// The kick power; the tower sinks the same whatever it is.
  float jumpForce() const { return jumpForce_; }
  void jumpForce(float value) { jumpForce_ = value; }

  /// Sinks the tower and fills the progress bar. Each call sinks and sprays again.
  void PushDown();

  void VisitFields(platform::FieldVisitor& v) override { v.Field("sinkTo", sinkTo); }

 private:
  platform::Task ThrowBlocks(float duration);
  void GenerateBlocks(int count, platform::Vec3 pos);

  float jumpForce_ = 0;
};

}  // namespace game
