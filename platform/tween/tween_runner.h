#pragma once
/// The engine system that owns every tween: a pool of records, one list per clock, and the
/// steps that advance them at their points of the frame.
///
/// Physics-mode tweens advance inside each physics step (Phase::PhysicsTweens, after
/// FixedUpdate) by the fixed step; frame-mode tweens advance after the frame tasks
/// (Phase::FrameTweens) by the frame time. A tween that ignores the time scale advances by the
/// real time instead: the unscaled frame time, or the real time one physics step stands for.
/// Tweens advance in the order they were made; a tween made during a step first advances in
/// the next step of its clock, and by that step's whole time.
///
/// Game code reaches the runner through `Tweens` (tweens.h) and the handles in tween.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/inline_function.h"
#include "platform/tween/tween_options.h"

namespace platform {

/// What tweens call back, kept inside the tween's record: starting one allocates nothing.
using TweenCallback = InlineFunction<void()>;
using TweenGetter = InlineFunction<float()>;
using TweenSetter = InlineFunction<void(float)>;

struct TweenRecord;
struct TweenExtras;
enum class TweenKind : std::uint8_t;
class Transform;

/// Names a tween in its runner; safe to keep after the tween ends (it then reads as inactive).
struct TweenId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no tween
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

/// Owns and advances every tween of one engine; `engine.System<TweenRunner>()` makes it.
class TweenRunner final : public EngineSystem {
 public:
  /// Hooks the two tween phases of `engine`.
  explicit TweenRunner(Engine& engine);
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  /// Defaults for tweens made from now on.
  TweenSettings& settings() { return settings_; }

  // --- Making tweens (each checks its arguments and throws std::invalid_argument) ----------
  /// A float property of `target` from its value at the start to `end`.
  TweenId StartFloat(const char* op, Object& target, FloatAccess access, float end, float duration);
  /// A float read by `getter` and written by `setter`; `target`, if given, ties its lifetime.
  TweenId StartFloat(const char* op, TweenGetter getter, TweenSetter setter, float end, float duration, Object* target);
  /// A transform's position or scale from its value at the start to `end`.
  TweenId StartVector(const char* op, Transform& target, TransformChannel channel, const Vec3& end, float duration);
  /// Like StartVector, along `jumps` hops that rise `height` above the straight path (along y).
  TweenId StartJump(const char* op, Transform& target, TransformChannel channel, const Vec3& end, float height, int jumps,
                    float duration);
  /// A colour property of `target` from its value at the start to `end`.
  TweenId StartColor(const char* op, Object& target, ColorAccess access, const Rgba& end, float duration);
  /// Turns `target` (world rotation) to face `point`, as seen from where it stands at the start.
  TweenId StartLookAt(const char* op, Transform& target, const Vec3& point, float duration, AxisConstraint axis, const Vec3& up);
  /// Runs `callback` once `delay` seconds have passed.
  TweenId StartCall(float delay, TweenCallback callback, bool ignoreTimeScale);
  /// An empty sequence; it plays once items are added and its clock next advances.
  TweenId CreateSequence();

  // --- Options (no effect on a tween that has ended; see the handles in tween.h) ------------
  /// The tween's curve.
  void SetEase(TweenId id, Ease ease);
  /// Waiting before the motion; only before the tween first advances or joins a sequence.
  void SetDelay(TweenId id, float seconds);
  /// Loop count (-1: endless) and kind; only before the tween first advances or joins a sequence.
  void SetLoops(TweenId id, int count, LoopType type);
  /// Whole-number values.
  void SetSnapping(TweenId id, bool snap);
  /// The clock the tween follows on its own.
  void SetUpdateMode(TweenId id, UpdateMode mode);
  /// Real time instead of game time.
  void SetIgnoreTimeScale(TweenId id, bool ignore);
  /// Ties a value tween or delayed call to `target`.
  void SetTarget(TweenId id, Object& target);
  /// Runs once when the motion begins.
  void SetOnStart(TweenId id, TweenCallback callback);
  /// Runs once when the tween lands on its end.
  void SetOnComplete(TweenId id, TweenCallback callback);

  // --- Sequences -----------------------------------------------------------------------------
  /// Puts `member` at the end of the sequence.
  void Append(TweenId sequence, TweenId member);
  /// Puts `member` at the start time of the item added last (Append, Join or Insert).
  void Join(TweenId sequence, TweenId member);
  /// Puts `member` at `seconds` from the sequence's start.
  void Insert(TweenId sequence, float seconds, TweenId member);
  /// Lengthens the sequence by `seconds` of nothing.
  void AppendInterval(TweenId sequence, float seconds);
  /// Runs `callback` when the sequence reaches its current end.
  void AppendCallback(TweenId sequence, TweenCallback callback);
  /// Seconds from the sequence's start to its last item's end; 0 for an ended sequence.
  float SequenceDuration(TweenId sequence) const;

  // --- Ending --------------------------------------------------------------------------------
  /// Ends the tween. Unless `complete`, it stays where it is and calls nothing; with
  /// `complete` it jumps to its end and runs its callbacks as if it had played out.
  void Kill(TweenId id, bool complete);
  /// Kills every tween of `target`, and every sequence holding a member of it that has not
  /// ended; returns how many were killed.
  int Kill(const Object& target, bool complete);
  /// Running or waiting to run.
  bool IsActive(TweenId id) const;
  /// Tweens and sequences running or waiting to run, sequence members not counted.
  int activeCount() const { return activeCount_; }

  /// Advances every tween of `mode` by `scaledSeconds`, or by `realSeconds` for those that
  /// ignore the time scale. The engine's phase hooks call it; benchmarks call it directly.
  void Advance(UpdateMode mode, double scaledSeconds, double realSeconds);

 private:
  TweenRecord& Record(std::uint32_t slot) const;  // both inline, in tween_record.h
  TweenExtras& Extras(std::uint32_t slot) const;
  TweenRecord* Find(TweenId id) const;
  std::uint32_t Acquire(TweenKind kind, float duration);
  void AddBlock();
  void List(std::uint32_t slot, UpdateMode mode);
  void Compact(UpdateMode mode);
  void Free(std::uint32_t slot);
  void MarkDead(std::uint32_t slot);

  // Steps (tween_step.cpp).
  void Step(std::uint32_t slot, double elapsed);
  bool Begin(std::uint32_t slot);
  void Finish(std::uint32_t slot);
  void Complete(std::uint32_t slot);
  void Capture(std::uint32_t slot);
  void Apply(std::uint32_t slot, Object* target, float progress);

  // Sequences (tween_sequence.cpp).
  TweenRecord& OpenSequence(const char* op, TweenId sequence) const;
  void Place(const char* op, TweenId sequence, TweenId member, float start);
  void StepSequence(std::uint32_t slot, double elapsed);
  bool HoldsTarget(std::uint32_t sequence, const Object& target) const;

  Engine& engine_;
  TweenSettings settings_;
  struct Block;
  std::vector<std::unique_ptr<Block>> blocks_;  // records never move: callbacks may add more
  std::uint32_t slotCount_ = 0;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<TweenRecord*> lists_[2];  // per update mode, in the order made
  int garbage_[2] = {0, 0};             // list entries that the next compaction drops
  int activeCount_ = 0;
  int busy_ = 0;                      // nesting of passes; records are freed only at 0
  std::vector<TweenId> killScratch_;  // matches of Kill(target); nested calls stack theirs above
};

}  // namespace platform
