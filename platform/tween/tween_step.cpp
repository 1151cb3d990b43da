// Advancing tweens: a pass over one clock's list, and one tween's step: its delay, its start,
// its loops, its value, and its end.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/contract.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_record.h"
#include "platform/tween/tween_runner.h"

namespace platform {

namespace {

// Written so that t = 0 gives exactly a and t = 1 exactly b: a tween lands on its end value.
float Lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a * (1 - t) + b * t; }

float Snap(const TweenRecord& r, float v) { return r.snapping ? std::round(v) : v; }
Vec3 Snap(const TweenRecord& r, const Vec3& v) { return r.snapping ? glm::round(v) : v; }

// The eased progress `motion` seconds after the delay, before the tween's end.
float Progress(const TweenRecord& r, double motion) {
  if (r.loops == 1) return EaseValue(r.ease, static_cast<float>(motion / r.duration));
  const double cycles = motion / r.duration;
  double whole = std::floor(cycles);
  double within = cycles - whole;
  // A step that lands on a loop's end shows that end rather than the next loop's start, so
  // every loop is seen to arrive.
  if (whole > 0 && within * r.duration < kTweenTimeSlack) {
    whole -= 1;
    within = 1;
  }
  const bool backwards = r.loopType == LoopType::Yoyo && (static_cast<long long>(whole) & 1) == 1;
  return EaseValue(r.ease, static_cast<float>(backwards ? 1 - within : within));
}

// Where the last loop leaves the value: a yoyo with an even number of loops is back at the
// start; an endless tween completed early goes to its end.
float FinalProgress(const TweenRecord& r) {
  return r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0 ? 0.0f : 1.0f;
}

Quat Facing(const Transform& t, const TweenExtras& x) {
  const Vec3 direction = x.lookPoint - t.position();
  if (glm::dot(direction, direction) < 1e-12f) return x.rotationFrom;
  const Quat full = LookRotation(direction, x.lookUp);
  if (x.axis == AxisConstraint::None) return full;
  Vec3 angles = EulerAngles(x.rotationFrom);
  const int axis = static_cast<int>(x.axis) - 1;
  angles[axis] = EulerAngles(full)[axis];
  return Euler(angles);
}

}  // namespace

void TweenRunner::Advance(UpdateMode mode, double scaledSeconds, double realSeconds) {
  ++busy_;
  std::vector<TweenRecord*>& list = lists_[static_cast<int>(mode)];
  // Tweens made by callbacks during this pass land beyond `count`: they wait for the next one.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenRecord& r = *list[i];
    if (r.inSequence || r.mode != mode) continue;
    const double elapsed = r.elapsed + (r.ignoreTimeScale ? realSeconds : scaledSeconds);
    // Most steps of most tweens: a single-loop move or scale under way on a live target, not
    // ending yet. Kept here, inline and with nothing it does not need (snapping alone costs a
    // sixth of the pass), because a pass may hold thousands of them.
    if (r.state == TweenState::Running && r.kind == TweenKind::Vector && r.loops == 1 && !r.snapping) {
      Object* target = r.target.Get();
      const double motion = elapsed - r.delay;
      if (target && motion > 0 && motion + kTweenTimeSlack < r.total) {
        r.elapsed = elapsed;
        // 0 < motion < duration: the curve needs no clamping, and no end is exact yet.
        const float progress = ease_detail::Curve(r.ease, static_cast<float>(motion) * r.inverseDuration);
        const Vec3 from(r.from);
        SetChannel(static_cast<Transform&>(*target), r.channel, from + (Vec3(r.to) - from) * progress);
        continue;
      }
    }
    if (!r.live()) continue;
    if (r.kind == TweenKind::Sequence) {
      StepSequence(r.slot, elapsed);
    } else {
      Step(r.slot, elapsed);
    }
  }
  if (--busy_ > 0) return;
  Compact(mode);
  // Physics steps may not run for a while (time scale 0): the frame pass tidies for both.
  if (mode == UpdateMode::Frame) Compact(UpdateMode::Physics);
}

void TweenRunner::Step(std::uint32_t slot, double elapsed) {
  TweenRecord& r = Record(slot);
  Object* target = r.target.Get();
  if (r.hasTarget && !target) {
    MarkDead(slot);  // the target is gone: end without a word
    return;
  }
  r.elapsed = elapsed;
  const double motion = elapsed - r.delay;
  // Under way and not at the end yet.
  if (r.state == TweenState::Running && motion + kTweenTimeSlack < r.total) {
    Apply(slot, target, Progress(r, motion));
    return;
  }
  if (motion + kTweenTimeSlack < 0) return;  // still in its delay
  if (r.state == TweenState::Waiting && !Begin(slot)) return;
  if (motion + kTweenTimeSlack >= r.total) {
    Finish(slot);
    return;
  }
  Apply(slot, target, Progress(r, std::max(0.0, motion)));
}

bool TweenRunner::Begin(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  TweenExtras& x = Extras(slot);
  const std::uint32_t generation = r.generation;
  Capture(slot);
  if (r.generation != generation) return false;  // a getter ended it
  r.state = TweenState::Running;
  if (x.onStart) {
    // Moved out first: the callback may end this tween, and a record's callback must not be
    // replaced while it runs.
    TweenCallback callback = std::move(x.onStart);
    x.onStart.Reset();
    callback();
  }
  return r.generation == generation;
}

void TweenRunner::Finish(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  TweenExtras& x = Extras(slot);
  const float progress = FinalProgress(r);
  MarkDead(slot);
  Apply(slot, r.target.Get(), progress);
  if (x.onComplete) {
    TweenCallback callback = std::move(x.onComplete);
    x.onComplete.Reset();
    callback();
  }
}

void TweenRunner::Complete(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  if (r.kind == TweenKind::Sequence) {
    StepSequence(slot, std::numeric_limits<double>::infinity());
    return;
  }
  if (r.hasTarget && !r.target) {
    MarkDead(slot);
    return;
  }
  if (r.state == TweenState::Waiting && !Begin(slot)) return;
  Finish(slot);
}

void TweenRunner::Capture(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  TweenExtras& x = Extras(slot);
  Object* target = r.target.Get();
  ENGINE_ASSERT(!r.hasTarget || target, "a tween was about to read a target that is gone");
  switch (r.kind) {
    case TweenKind::Float: r.from = Vec4(r.access.number.get(*target)); break;
    case TweenKind::FloatFunction: r.from = Vec4(x.getter()); break;
    case TweenKind::Vector:
    case TweenKind::Jump: r.from = Vec4(ChannelValue(static_cast<Transform&>(*target), r.channel), 0); break;
    case TweenKind::Color: {
      const Rgba c = r.access.color.get(*target);
      r.from = Vec4(c.r, c.g, c.b, c.a);
      break;
    }
    case TweenKind::LookAt: {
      const Transform& t = static_cast<const Transform&>(*target);
      x.rotationFrom = t.rotation();
      x.rotationTo = Facing(t, x);
      break;
    }
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

void TweenRunner::Apply(std::uint32_t slot, Object* target, float progress) {
  TweenRecord& r = Record(slot);
  TweenExtras& x = Extras(slot);
  ENGINE_ASSERT(!r.hasTarget || target, "a tween was about to drive a target that is gone");
  switch (r.kind) {
    case TweenKind::Float: r.access.number.set(*target, Snap(r, Lerp(r.from.x, r.to.x, progress))); break;
    case TweenKind::FloatFunction: x.setter(Snap(r, Lerp(r.from.x, r.to.x, progress))); break;
    case TweenKind::Vector:
      SetChannel(static_cast<Transform&>(*target), r.channel, Snap(r, Lerp(Vec3(r.from), Vec3(r.to), progress)));
      break;
    case TweenKind::Jump: {
      Vec3 v = Lerp(Vec3(r.from), Vec3(r.to), progress);
      // One parabola per hop over the straight path: zero at each landing, `jumpHeight` at
      // each hop's middle. The eased progress moves along it, so an ease never leaves the arc.
      const float hops = progress * static_cast<float>(x.jumps);
      const float within = hops - std::floor(hops);
      v.y += x.jumpHeight * 4 * within * (1 - within);
      SetChannel(static_cast<Transform&>(*target), r.channel, Snap(r, v));
      break;
    }
    case TweenKind::Color:
      r.access.color.set(*target, Rgba{Lerp(r.from.x, r.to.x, progress), Lerp(r.from.y, r.to.y, progress),
                                       Lerp(r.from.z, r.to.z, progress), Lerp(r.from.w, r.to.w, progress)});
      break;
    case TweenKind::LookAt: {
      const Quat q = progress == 1   ? x.rotationTo
                     : progress == 0 ? x.rotationFrom
                                     : glm::slerp(x.rotationFrom, x.rotationTo, progress);
      static_cast<Transform&>(*target).SetRotation(q);
      break;
    }
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

}  // namespace platform
