#pragma once
/// Handles to tweens and sequences. A handle names its tween by a generation-checked id, so it
/// stays safe to keep and to call after the tween has ended: every call then does nothing
/// (IsActive reads false). Options are meant for the line that makes the tween:
///
///   Tweens::LocalMove(ship, goal, seconds).SetSnapping(false).OnComplete([this] { Dock(); });
///
/// A handle belongs to the engine whose runner made it; do not keep it past that engine.

#include "platform/tween/tween_runner.h"

namespace platform {

/// What tweens and sequences share; each option returns the handle for chaining.
template <class Self>
class TweenHandle {
 public:
  /// Advances per frame or per physics step; the runner's default unless set.
  Self& SetUpdate(UpdateMode mode) {
    if (runner_) runner_->SetUpdateMode(id_, mode);
    return self();
  }
  /// Advances by real time, so the time scale neither stretches it nor (in frame mode) stops it.
  Self& SetIgnoreTimeScale(bool ignore = true) {
    if (runner_) runner_->SetIgnoreTimeScale(id_, ignore);
    return self();
  }
  /// Runs once, when the motion begins (after any delay).
  Self& OnStart(TweenCallback callback) {
    if (runner_) runner_->SetOnStart(id_, std::move(callback));
    return self();
  }
  /// Runs once, when the tween has landed on its end. A kill without completion skips it.
  Self& OnComplete(TweenCallback callback) {
    if (runner_) runner_->SetOnComplete(id_, std::move(callback));
    return self();
  }
  /// Ends the tween where it is, calling nothing; with `complete`, jumps to its end and runs
  /// its remaining callbacks first.
  void Kill(bool complete = false) {
    if (runner_) runner_->Kill(id_, complete);
  }
  /// Running, or waiting for its delay or its first step.
  bool IsActive() const { return runner_ && runner_->IsActive(id_); }
  /// The id in its runner.
  TweenId id() const { return id_; }

 protected:
  TweenHandle() = default;
  TweenHandle(TweenRunner& runner, TweenId id) : runner_(&runner), id_(id) {}
  TweenRunner* runner_ = nullptr;
  TweenId id_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

/// A tween of one property, or a delayed call.
class Tween final : public TweenHandle<Tween> {
 public:
  /// Names no tween; every call does nothing.
  Tween() = default;
  /// The handle of tween `id` in `runner`.
  Tween(TweenRunner& runner, TweenId id) : TweenHandle(runner, id) {}

  /// The curve from start to end; the runner's default ease unless set.
  Tween& SetEase(Ease ease) {
    if (runner_) runner_->SetEase(id_, ease);
    return *this;
  }
  /// Seconds of waiting before the motion and the start callback; the start value is read
  /// when the wait is over. Only where the tween is made.
  Tween& SetDelay(float seconds) {
    if (runner_) runner_->SetDelay(id_, seconds);
    return *this;
  }
  /// Plays `count` times (-1: without end), each loop restarting or going back (yoyo).
  /// Only where the tween is made.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart) {
    if (runner_) runner_->SetLoops(id_, count, type);
    return *this;
  }
  /// Rounds positions, scales and values to whole numbers as they change (off unless set).
  Tween& SetSnapping(bool snap) {
    if (runner_) runner_->SetSnapping(id_, snap);
    return *this;
  }
  /// For value tweens and delayed calls: `Tweens::Kill(target)` reaches the tween, and the
  /// tween ends silently once `target` is destroyed, so its callbacks may use it freely.
  Tween& SetTarget(Object& target) {
    if (runner_) runner_->SetTarget(id_, target);
    return *this;
  }

 private:
  friend class Sequence;
};

/// Tweens and callbacks on one timeline, played once. Add items where the sequence is made;
/// it plays from its clock's next step. Members follow the sequence's clock (their own update
/// mode is unused) and read their start values when they begin. A member whose target is
/// destroyed ends silently and the rest plays on; `Tweens::Kill` of a member's target ends the
/// whole sequence, as does killing the sequence.
class Sequence final : public TweenHandle<Sequence> {
 public:
  /// Names no sequence; adding to it throws.
  Sequence() = default;
  /// The handle of sequence `id` in `runner`.
  Sequence(TweenRunner& runner, TweenId id) : TweenHandle(runner, id) {}

  /// Plays `tween` after everything added so far.
  Sequence& Append(const Tween& tween) {
    Runner(tween, "Sequence::Append").Append(id_, tween.id_);
    return *this;
  }
  /// Plays `tween` together with the item added last (by Append, Join or Insert).
  Sequence& Join(const Tween& tween) {
    Runner(tween, "Sequence::Join").Join(id_, tween.id_);
    return *this;
  }
  /// Plays `tween` from `seconds` after the sequence's start.
  Sequence& Insert(float seconds, const Tween& tween) {
    Runner(tween, "Sequence::Insert").Insert(id_, seconds, tween.id_);
    return *this;
  }
  /// Adds `seconds` of nothing at the end.
  Sequence& AppendInterval(float seconds) {
    Runner("Sequence::AppendInterval").AppendInterval(id_, seconds);
    return *this;
  }
  /// Runs `callback` once the sequence has reached its present end.
  Sequence& AppendCallback(TweenCallback callback) {
    Runner("Sequence::AppendCallback").AppendCallback(id_, std::move(callback));
    return *this;
  }
  /// Seconds from the start to the end of the last item; 0 once the sequence has ended.
  float duration() const { return runner_ ? runner_->SequenceDuration(id_) : 0; }

 private:
  TweenRunner& Runner(const char* op) const;
  TweenRunner& Runner(const Tween& tween, const char* op) const;
};

}  // namespace platform
