#include "app/adversary.h"

#include <cmath>

namespace app {

using platform::Vec2;

namespace {

constexpr long kWeavePeriod = 90;          // frames for one swing there and back: 1.5 s
constexpr float kDragReach = 0.2f;         // of the screen's width, either side of the press
constexpr long kStormEvery = 2;            // frames from one tap to the next: 30 taps a second
constexpr Vec2 kPauseCorner{0.15f, 0.1f};  // of the screen's width and height, from the top left

}  // namespace

std::string_view Adversary::Name(Play play) {
  switch (play) {
    case Play::NO_STEERING: return "no-steering";
    case Play::HOLD_LEFT: return "hold-left";
    case Play::HOLD_RIGHT: return "hold-right";
    case Play::WEAVE: return "weave";
    case Play::WILD_DRAG: return "wild-drag";
    case Play::TAP_STORM: return "tap-storm";
  }
  return "unknown";
}

// Anywhere but the HUD's top-left corner, where the pause button sits: these fingers play the
// level, and a level paused (or restarted from the pause panel) is not one that must end.
// A point in the corner is mirrored to the right, so the draws stay the same.
Vec2 Adversary::Anywhere() {
  const auto& screen = engine_.screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  Vec2 at{rng_.Range(0.0f, w), rng_.Range(0.0f, h)};
  if (at.x < kPauseCorner.x * w && at.y > (1 - kPauseCorner.y) * h) at.x = w - at.x;
  return at;
}

void Adversary::Press(Vec2 at) {
  at_ = at;
  if (held_) {
    finger_.Move(at);
  } else {
    finger_.Down(at);
  }
}

void Adversary::Lift() {
  if (held_) finger_.Up(at_);
}

void Adversary::Sample(long frame, platform::PointerState& state) {
  if (first_ < 0) first_ = frame;
  const long n = frame - first_;
  const auto& screen = engine_.screen();
  const Vec2 centre{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.4f};
  const float reach = kDragReach * static_cast<float>(screen.width);
  if (n == 0) {
    Press(centre);  // the menu's tap, and for the held plays the start of the drag
  } else {
    switch (play_) {
      case Play::NO_STEERING: Lift(); break;
      case Play::HOLD_LEFT: Press(centre - Vec2(reach, 0)); break;
      case Play::HOLD_RIGHT: Press(centre + Vec2(reach, 0)); break;
      case Play::WEAVE: Press(centre + Vec2(reach * (n % kWeavePeriod < kWeavePeriod / 2 ? 1.0f : -1.0f), 0)); break;
      case Play::WILD_DRAG:
        if (held_ && rng_.Range(0, 30) == 0) {
          Lift();
        } else if (held_ || rng_.Range(0, 10) == 0) {
          Press(Anywhere());
        }
        break;
      case Play::TAP_STORM:
        if (held_) {
          Lift();
        } else if (n % kStormEvery == 0) {
          Press(Anywhere());
        }
        break;
    }
  }
  finger_.Sample(frame, state);
  held_ = state.held;
}

}  // namespace app
