#pragma once
/// Scripted fingers that play the way people do, not the way the bot does: they never look at
/// the game. Each taps the menu on the first frame and then keeps to one pattern for the rest
/// of the run, so a level that cannot end under some real input shows up in the tests and in
/// the level checker.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/input/manual_pointer.h"

namespace app {

class Adversary final : public platform::PointerSource {
 public:
  enum class Play {
    NO_STEERING,  ///< the menu tap, then nothing at all
    HOLD_LEFT,    ///< a drag to the left held for the whole run
    HOLD_RIGHT,   ///< a drag to the right held for the whole run
    WEAVE,        ///< a held drag swung from side to side
    WILD_DRAG,    ///< the finger anywhere on the screen every frame, lifted and put back at random
    TAP_STORM,    ///< taps as fast as a thumb can, anywhere
  };
  static constexpr std::array kEveryPlay{Play::NO_STEERING, Play::HOLD_LEFT, Play::HOLD_RIGHT,
                                         Play::WEAVE,       Play::WILD_DRAG, Play::TAP_STORM};

  /// `seed` drives the random patterns only; the game's own generator is left alone.
  Adversary(platform::Engine& engine, Play play, std::uint64_t seed) : engine_(engine), play_(play), rng_(seed) {}

  void Sample(long frame, platform::PointerState& state) override;

  /// "no-steering", "hold-left", ...: the play's name in test names and the checker's table.
  static std::string_view Name(Play play);

 private:
  platform::Vec2 Anywhere();
  void Press(platform::Vec2 at);
  void Lift();

  platform::Engine& engine_;
  Play play_;
  platform::Rng rng_;
  platform::ManualPointerSource finger_;
  bool held_ = false;
  platform::Vec2 at_{0, 0};
  long first_ = -1;  // the first frame sampled: patterns count from there, across reloads too
};

}  // namespace app
