#pragma once
/// The options a tween takes and the accessors through which it reaches its target.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace platform {

class Object;

/// Which clock a tween follows.
enum class UpdateMode : std::uint8_t {
  Frame,    ///< once per frame, after the frame tasks, by the frame time
  Physics,  ///< once per physics step, after FixedUpdate, by the fixed step
};

/// How a looping tween begins its next loop.
enum class LoopType : std::uint8_t {
  Restart,  ///< from the start value again
  Yoyo,     ///< backwards, from where the last loop ended
};

/// The one Euler angle a look-at tween may change; None turns freely.
enum class AxisConstraint : std::uint8_t { None, X, Y, Z };

/// Defaults for tweens made from now on; existing tweens keep what they were made with.
struct TweenSettings {
  Ease defaultEase = Ease::OutQuad;                  ///< the curve of a tween that sets none
  UpdateMode defaultUpdateMode = UpdateMode::Frame;  ///< the clock of a tween that sets none
};

/// Reads and writes one float property of a target (alpha, field of view ...).
struct FloatAccess {
  float (*get)(Object&);
  void (*set)(Object&, float);
};

/// Reads and writes one colour property of a target.
struct ColorAccess {
  Rgba (*get)(Object&);
  void (*set)(Object&, const Rgba&);
};

/// The Vec3 of a transform that a move, jump or scale tween drives.
enum class TransformChannel : std::uint8_t { Position, LocalPosition, LocalScale };

}  // namespace platform
