#pragma once
/// The runner's pooled state of one tween, sequence or timed call. Internal to platform/tween.

#include <array>
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_options.h"
#include "platform/tween/tween_runner.h"

namespace platform {

/// What a record drives.
enum class TweenKind : std::uint8_t {
  Float,          // a float property of its target, through `FloatAccess`
  FloatFunction,  // a float through a getter and a setter
  Vector,         // a transform's position or scale, by `channel`
  Jump,           // a transform's position along hops above the straight path
  Color,          // an Rgba property of its target, through `ColorAccess`
  LookAt,         // a transform's world rotation, turning to face a point
  Call,           // nothing: a delayed call, or a callback inside a sequence
  Sequence,       // other records on one timeline
};

/// Waiting: made, not begun (delay or first step to come); Dead: ended, its record not yet reused.
enum class TweenState : std::uint8_t { Free, Waiting, Running, Dead };

/// The end of a sequence's member list.
inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

/// Seconds by which a clock may fall short of a due time and still count as there: float
/// steps summed over a second miss an exact total by far less.
inline constexpr double kTweenTimeSlack = 1e-6;

/// What every step of the pass reads, in two cache lines; the rest is in TweenExtras.
struct alignas(64) TweenRecord {
  Ref<Object> target;
  union {
    FloatAccess number;
    ColorAccess color;
  } access{};
  Vec4 from{0}, to{0};
  double elapsed = 0;  // since the record joined its clock, delay included
  double total = 0;    // duration × loops; infinite for endless loops
  float delay = 0;
  float duration = 0;
  float inverseDuration = 0;  // 1 / duration, or 0: a multiplication in the pass, not a division
  int loops = 1;              // -1: without end
  std::uint32_t generation = 1;
  std::uint32_t slot = 0;  // where the record lives, fixed when its block is made
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::Call;
  UpdateMode mode = UpdateMode::Frame;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool snapping = false;
  bool hasTarget = false;
  bool inSequence = false;
  TransformChannel channel = TransformChannel::Position;
  std::uint8_t listed = 0;  // bit per update mode: an entry in that mode's list

  bool live() const { return state == TweenState::Waiting || state == TweenState::Running; }
};
static_assert(sizeof(TweenRecord) == 128);

/// The parts of a record that only starts, ends and some kinds need.
struct TweenExtras {
  float jumpHeight = 0;
  int jumps = 1;
  Quat rotationFrom{1, 0, 0, 0}, rotationTo{1, 0, 0, 0};
  Vec3 lookPoint{0}, lookUp{0, 1, 0};
  AxisConstraint axis = AxisConstraint::None;
  TweenGetter getter;
  TweenSetter setter;
  TweenCallback onStart, onComplete;

  // Sequences: members form a list sorted by start time (equal times in the order added).
  std::uint32_t firstMember = kNoSlot;
  std::uint32_t nextMember = kNoSlot;
  float sequenceStart = 0;  // a member's start on its sequence's timeline
  float lastInsert = 0;     // a sequence's start time of the item added last, for Join
};

/// The transform's value on `channel`.
inline Vec3 ChannelValue(const Transform& t, TransformChannel channel) {
  switch (channel) {
    case TransformChannel::Position: return t.position();
    case TransformChannel::LocalPosition: return t.localPosition();
    case TransformChannel::LocalScale: return t.localScale();
  }
  return t.localScale();
}

/// Writes the transform's value on `channel`; direct calls, as the pass makes thousands a step.
inline void SetChannel(Transform& t, TransformChannel channel, const Vec3& v) {
  if (channel == TransformChannel::Position) {
    t.SetPosition(v);
  } else if (channel == TransformChannel::LocalPosition) {
    t.SetLocalPosition(v);
  } else {
    t.SetLocalScale(v);
  }
}

/// Records per block; blocks never move, so records keep their addresses.
inline constexpr std::uint32_t kTweenBlockSize = 256;

struct TweenRunner::Block {
  std::array<TweenRecord, kTweenBlockSize> records;
  std::array<TweenExtras, kTweenBlockSize> extras;
};

inline TweenRecord& TweenRunner::Record(std::uint32_t slot) const {
  return blocks_[slot / kTweenBlockSize]->records[slot % kTweenBlockSize];
}

inline TweenExtras& TweenRunner::Extras(std::uint32_t slot) const {
  return blocks_[slot / kTweenBlockSize]->extras[slot % kTweenBlockSize];
}

}  // namespace platform
