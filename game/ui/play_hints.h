#pragma once
/// What the HUD says to the player during a run: on the first level a hand that shows the drag
/// in a short loop until the player drags, and a hint text that fades once they have; on any
/// level a word of praise for every few captures in a row without a tile knocked out.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace game {

class PlayHints final : public platform::ComponentOf<PlayHints> {
 public:
  /// Seconds of one sweep of the hand from one end to the other.
  float handSweep = 0.7f;
  /// A drag this far from the press point, in pixels, is the player's first.
  float dragDistance = 24;
  /// Praise comes after every this many captures in a row.
  int streak = 3;
  /// The words of praise, in turn.
  std::vector<std::string> compliments{"GREAT!", "AWESOME!", "AMAZING!"};

  /// Captures since the last knockout (or the run's start).
  int captureStreak() const { return captureStreak_; }
  /// The hand and the hint are showing.
  bool teaching() const { return teaching_; }

  void Update() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void StartTeaching();
  void StopTeaching();
  void CountCaptures();

  bool started_ = false;
  bool teaching_ = false;
  bool pressed_ = false;
  platform::Vec2 pressPoint_{0, 0};
  long lastCaptures_ = 0;
  std::size_t lastTiles_ = 0;
  int captureStreak_ = 0;
  std::size_t nextCompliment_ = 0;
};

}  // namespace game
