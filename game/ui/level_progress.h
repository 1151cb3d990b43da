#pragma once
/// Fills the level bar by how far the crowd has come towards the flag, measured from where it
/// stood when the run began, in steps of a hundredth so the bar's tween has time to show.

#include "platform/core/engine.h"

namespace game {

class LevelProgress final : public platform::ComponentOf<LevelProgress> {
 public:
  /// The part of the way to the flag the bar shows now (0 before the run).
  float shown() const { return shown_; }

  void Update() override;

 private:
  platform::Ref<platform::Transform> flag_;
  float startDistance_ = 0;
  float shown_ = 0;
};

}  // namespace game
