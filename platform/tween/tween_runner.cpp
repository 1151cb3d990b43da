/*
 * Keeps the pool of tween records: it hands out slots, fills them in for each kind of tween,
 * changes their options and ends them, while two engine phase hooks drive Advance. A Start call
 * checks its arguments, takes a slot through Acquire, which also enters it in its clock's list,
 * and returns slot and generation as the id. Option calls resolve that id through Find and leave
 * an ended tween alone. Ending has two stages: MarkDead makes the id stale at once but leaves the
 * record in place, and Compact later drops its list entries and frees it once no list or sequence
 * refers to it.
 */
#include "platform/tween/tween_runner.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/transform.h"
#include "platform/tween/tween_record.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const char* op, const std::string& what) { throw std::invalid_argument(std::string(op) + ": " + what); }

// Zero passes, so instant tweens are allowed; the finiteness test is what catches NaN, which the
// comparison with 0 would let through.
void RequireSeconds(const char* op, const char* name, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Fail(op, std::string(name) + " must be a finite number of seconds >= 0, got " + std::to_string(seconds));
  }
}

// Takes a Vec4 so that floats, vectors and colours share one check; callers fill unused components
// with 0 or repeat the float in all four.
void RequireFinite(const char* op, const char* name, const Vec4& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
    Fail(op, std::string(name) + " must be finite");
  }
}

std::uint8_t Bit(UpdateMode mode) { return static_cast<std::uint8_t>(1u << static_cast<int>(mode)); }

}  // namespace

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {
  AddBlock();  // the first tweens of play find their records ready
  killScratch_.reserve(64);
  engine.AddPhaseHook(Phase::PhysicsTweens, [this] {
    const TimeState& t = engine_.time();
    // A step stands for fixedDeltaTime of game time, which took fixedDeltaTime / timeScale
    // of real time.
    const double real = t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
    // With a fixed step of 0.02 at time scale 0.5, scaled tweens move by 0.02 and real-time ones
    // by 0.04. At scale 0 the plain fixed step stands in, which avoids dividing by zero.
    Advance(UpdateMode::Physics, t.fixedDeltaTime, real);
  });
  engine.AddPhaseHook(Phase::FrameTweens, [this] {
    const TimeState& t = engine_.time();
    Advance(UpdateMode::Frame, t.deltaTime, t.unscaledDeltaTime);
  });
}

// Defined here, not in the header, because destroying the blocks needs the complete Block type
// from tween_record.h.
TweenRunner::~TweenRunner() = default;

// --- Records -------------------------------------------------------------------------------------

TweenRecord* TweenRunner::Find(TweenId id) const {
  // The slot test comes before Record, which would otherwise index a block that does not exist.
  if (id.generation == 0 || id.slot >= slotCount_) return nullptr;
  TweenRecord& r = Record(id.slot);
  return r.generation == id.generation && r.live() ? &r : nullptr;
}

// Reuses the slot freed last before opening a new one. The generation is left as it stands, since
// MarkDead already moved it past the ids of the slot's former tween. Target, access and end value
// are not reset here: the Start methods set what their kind needs.
std::uint32_t TweenRunner::Acquire(TweenKind kind, float duration) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (slotCount_ == blocks_.size() * kTweenBlockSize) AddBlock();
    slot = slotCount_++;
  }
  TweenRecord& r = Record(slot);
  r.state = TweenState::Waiting;
  r.kind = kind;
  r.mode = settings_.defaultUpdateMode;
  r.ease = settings_.defaultEase;
  r.loopType = LoopType::Restart;
  r.ignoreTimeScale = false;
  r.snapping = false;
  r.hasTarget = false;
  r.inSequence = false;
  r.loops = 1;
  r.delay = 0;
  r.duration = duration;
  // A zero duration gives 0 instead of a division by zero.
  r.inverseDuration = duration > 0 ? 1 / duration : 0;
  r.total = duration;
  r.elapsed = 0;
  TweenExtras& x = Extras(slot);
  x.firstMember = x.nextMember = kNoSlot;
  x.sequenceStart = x.lastInsert = 0;
  ++activeCount_;
  List(slot, r.mode);
  return slot;
}

// A block comes with room for its records in the free list and in both update lists: making
// and ending tweens allocates only when a block is added.
void TweenRunner::AddBlock() {
  blocks_.push_back(std::make_unique<Block>());
  // Blocks are added only when all earlier slots have been handed out, so slotCount_ is the new
  // block's first index: the second block gets slots 256 to 511.
  for (std::uint32_t i = 0; i < kTweenBlockSize; ++i) blocks_.back()->records[i].slot = slotCount_ + i;
  const std::size_t room = blocks_.size() * kTweenBlockSize;
  freeSlots_.reserve(room);
  for (std::vector<TweenRecord*>& list : lists_) list.reserve(room);
}

void TweenRunner::List(std::uint32_t slot, UpdateMode mode) {
  TweenRecord& r = Record(slot);
  // The bit keeps a record to one entry per list, which is also why room for one entry per slot is
  // enough in AddBlock.
  if (r.listed & Bit(mode)) return;
  r.listed |= Bit(mode);
  lists_[static_cast<int>(mode)].push_back(&r);
}

// Ends a record without running callbacks. It stays allocated because list entries and a
// sequence's member chain may still point to it.
void TweenRunner::MarkDead(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  if (!r.live()) return;
  r.state = TweenState::Dead;
  // Every id handed out for this tween stops matching here. The wrap skips 0, which means no
  // tween.
  r.generation = r.generation == 0xffffffffu ? 1 : r.generation + 1;
  if (!r.inSequence) --activeCount_;
  for (int m = 0; m < 2; ++m) {
    if (r.listed & (1u << m)) ++garbage_[m];
  }
  // Ends members too, nested sequences included. Reading nextMember after the call works because
  // marking leaves the links intact; only Free clears them.
  for (std::uint32_t m = Extras(slot).firstMember; m != kNoSlot; m = Extras(m).nextMember) MarkDead(m);
}

// The slot must have no list entry left, since the lists hold plain pointers to records and the
// slot may be reused at once.
void TweenRunner::Free(std::uint32_t slot) {
  TweenRecord& r = Record(slot);
  TweenExtras& x = Extras(slot);
  // A sequence owns its members' records until it goes: its member list runs through them.
  for (std::uint32_t m = x.firstMember; m != kNoSlot;) {
    TweenRecord& member = Record(m);
    // Read before the member is freed, because Free clears nextMember.
    const std::uint32_t next = Extras(m).nextMember;
    // A member still in a list is not freed here; with this flag cleared, Compact frees it when it
    // drops the last entry.
    member.inSequence = false;
    if (member.state == TweenState::Dead && member.listed == 0) Free(m);
    m = next;
  }
  r.state = TweenState::Free;
  // Acquire does not clear the target or the callbacks, so without these resets the slot's next
  // tween would inherit them.
  r.target.Reset();
  x.getter.Reset();
  x.setter.Reset();
  x.onStart.Reset();
  x.onComplete.Reset();
  x.firstMember = x.nextMember = kNoSlot;
  freeSlots_.push_back(slot);
}

// Filters the list in place and keeps the order of the survivors, which is the order in which
// tweens advance.
void TweenRunner::Compact(UpdateMode mode) {
  const int m = static_cast<int>(mode);
  if (garbage_[m] == 0) return;
  std::vector<TweenRecord*>& list = lists_[m];
  std::size_t kept = 0;
  for (TweenRecord* r : list) {
    // An entry is stale when its tween has ended, has joined a sequence or has moved to the other
    // clock.
    if (r->live() && !r->inSequence && r->mode == mode) {
      list[kept++] = r;
      continue;
    }
    r->listed &= static_cast<std::uint8_t>(~Bit(mode));
    // Works whichever comes first in the list: a dead member met before its sequence is left for
    // the sequence's Free, and one met after it is freed here.
    if (r->state == TweenState::Dead && r->listed == 0 && !r->inSequence) Free(r->slot);
  }
  list.resize(kept);
  garbage_[m] = 0;
}

// --- Making tweens -------------------------------------------------------------------------------

TweenId TweenRunner::StartFloat(const char* op, Object& target, FloatAccess access, float end, float duration) {
  // Here and in the other Start methods, the checks come before Acquire, so a throw leaves no
  // half-made record in the pool.
  RequireSeconds(op, "duration", duration);
  RequireFinite(op, "the end value", Vec4(end));
  const std::uint32_t slot = Acquire(TweenKind::Float, duration);
  TweenRecord& r = Record(slot);
  r.target = &target;
  r.hasTarget = true;
  r.access.number = access;
  r.to = Vec4(end);
  return {slot, r.generation};
}

TweenId TweenRunner::StartFloat(const char* op, TweenGetter getter, TweenSetter setter, float end, float duration,
                                Object* target) {
  RequireSeconds(op, "duration", duration);
  RequireFinite(op, "the end value", Vec4(end));
  if (!getter || !setter) Fail(op, "needs both a getter and a setter");
  const std::uint32_t slot = Acquire(TweenKind::FloatFunction, duration);
  TweenRecord& r = Record(slot);
  Extras(slot).getter = std::move(getter);
  Extras(slot).setter = std::move(setter);
  r.to = Vec4(end);
  if (target) {
    r.target = target;
    r.hasTarget = true;
  }
  return {slot, r.generation};
}

TweenId TweenRunner::StartVector(const char* op, Transform& target, TransformChannel channel, const Vec3& end, float duration) {
  RequireSeconds(op, "duration", duration);
  RequireFinite(op, "the end value", Vec4(end, 0));
  const std::uint32_t slot = Acquire(TweenKind::Vector, duration);
  TweenRecord& r = Record(slot);
  r.target = &target;
  r.hasTarget = true;
  r.channel = channel;
  r.to = Vec4(end, 0);
  return {slot, r.generation};
}

TweenId TweenRunner::StartJump(const char* op, Transform& target, TransformChannel channel, const Vec3& end, float height,
                               int jumps, float duration) {
  RequireSeconds(op, "duration", duration);
  RequireFinite(op, "the end point", Vec4(end, 0));
  RequireFinite(op, "the jump height", Vec4(height));
  if (jumps < 1) Fail(op, "the number of jumps must be at least 1, got " + std::to_string(jumps));
  const std::uint32_t slot = Acquire(TweenKind::Jump, duration);
  TweenRecord& r = Record(slot);
  r.target = &target;
  r.hasTarget = true;
  r.channel = channel;
  r.to = Vec4(end, 0);
  Extras(slot).jumpHeight = height;
  Extras(slot).jumps = jumps;
  return {slot, r.generation};
}

TweenId TweenRunner::StartColor(const char* op, Object& target, ColorAccess access, const Rgba& end, float duration) {
  RequireSeconds(op, "duration", duration);
  const Vec4 to(end.r, end.g, end.b, end.a);
  RequireFinite(op, "the end colour", to);
  const std::uint32_t slot = Acquire(TweenKind::Color, duration);
  TweenRecord& r = Record(slot);
  r.target = &target;
  r.hasTarget = true;
  r.access.color = access;
  r.to = to;
  return {slot, r.generation};
}

TweenId TweenRunner::StartLookAt(const char* op, Transform& target, const Vec3& point, float duration, AxisConstraint axis,
                                 const Vec3& up) {
  RequireSeconds(op, "duration", duration);
  RequireFinite(op, "the point to look at", Vec4(point, 0));
  RequireFinite(op, "the up direction", Vec4(up, 0));
  // Compares the squared length, so directions shorter than about 1e-6 count as zero.
  if (glm::dot(up, up) < 1e-12f) Fail(op, "the up direction must not be zero");
  const std::uint32_t slot = Acquire(TweenKind::LookAt, duration);
  TweenRecord& r = Record(slot);
  r.target = &target;
  r.hasTarget = true;
  TweenExtras& x = Extras(slot);
  x.lookPoint = point;
  x.lookUp = up;
  x.axis = axis;
  return {slot, r.generation};
}

TweenId TweenRunner::StartCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  RequireSeconds("Tweens::DelayedCall", "delay", delay);
  if (!callback) Fail("Tweens::DelayedCall", "needs a callback");
  const std::uint32_t slot = Acquire(TweenKind::Call, 0);
  TweenRecord& r = Record(slot);
  r.delay = delay;
  r.ignoreTimeScale = ignoreTimeScale;
  // The callback takes the onComplete place, so a later SetOnComplete on this id replaces it.
  Extras(slot).onComplete = std::move(callback);
  return {slot, r.generation};
}

TweenId TweenRunner::CreateSequence() {
  const std::uint32_t slot = Acquire(TweenKind::Sequence, 0);
  return {slot, Record(slot).generation};
}

// --- Options -------------------------------------------------------------------------------------

void TweenRunner::SetEase(TweenId id, Ease ease) {
  if (TweenRecord* r = Find(id)) r->ease = ease;
}

void TweenRunner::SetDelay(TweenId id, float seconds) {
  RequireSeconds("Tween::SetDelay", "the delay", seconds);
  TweenRecord* r = Find(id);
  if (!r) return;
  // elapsed includes the delay, so a tween still waiting out its delay is refused as well once its
  // clock has advanced.
  if (r->inSequence || r->state != TweenState::Waiting || r->elapsed > 0) {
    Fail("Tween::SetDelay", "set the delay where the tween is made, before it plays or joins a sequence");
  }
  r->delay = seconds;
}

void TweenRunner::SetLoops(TweenId id, int count, LoopType type) {
  constexpr const char* op = "Tween::SetLoops";
  if (count < 1 && count != -1) Fail(op, "loops must be at least 1, or -1 for endless; got " + std::to_string(count));
  TweenRecord* r = Find(id);
  if (!r) return;
  if (r->inSequence || r->state != TweenState::Waiting || r->elapsed > 0) {
    Fail(op, "set the loops where the tween is made, before it plays or joins a sequence");
  }
  // This also refuses delayed calls and empty sequences, which are made with duration 0.
  if (count == -1 && r->duration <= 0) Fail(op, "endless loops need a duration above 0");
  r->loops = count;
  r->loopType = type;
  // The delay is not part of the total: 3 loops of 0.5 s give 1.5 whatever the delay.
  r->total = count < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(r->duration) * count;
}

void TweenRunner::SetSnapping(TweenId id, bool snap) {
  if (TweenRecord* r = Find(id)) r->snapping = snap;
}

void TweenRunner::SetUpdateMode(TweenId id, UpdateMode mode) {
  TweenRecord* r = Find(id);
  if (!r || r->mode == mode) return;
  // Must run before the mode changes, as it counts the entry left in the old list. Switching back
  // before a compaction finds that entry still listed and reuses it; the count is then too high,
  // which costs only a scan, since Compact judges each entry by its record.
  if (r->listed & Bit(r->mode)) ++garbage_[static_cast<int>(r->mode)];
  r->mode = mode;
  // A sequence member follows its sequence's clock; its own mode only matters on its own.
  if (!r->inSequence) List(id.slot, mode);
}

void TweenRunner::SetIgnoreTimeScale(TweenId id, bool ignore) {
  if (TweenRecord* r = Find(id)) r->ignoreTimeScale = ignore;
}

void TweenRunner::SetTarget(TweenId id, Object& target) {
  TweenRecord* r = Find(id);
  if (!r) return;
  // These two kinds do not write through the target, so it can be set later; the other kinds that
  // have one were given it when made.
  if (r->kind != TweenKind::FloatFunction && r->kind != TweenKind::Call) {
    Fail("Tween::SetTarget", "only value tweens and delayed calls take a target; this tween drives its own");
  }
  r->target = &target;
  r->hasTarget = true;
}

void TweenRunner::SetOnStart(TweenId id, TweenCallback callback) {
  if (Find(id)) Extras(id.slot).onStart = std::move(callback);
}

void TweenRunner::SetOnComplete(TweenId id, TweenCallback callback) {
  if (Find(id)) Extras(id.slot).onComplete = std::move(callback);
}

// --- Ending --------------------------------------------------------------------------------------

void TweenRunner::Kill(TweenId id, bool complete) {
  if (!Find(id)) return;
  if (complete) {
    Complete(id.slot);
  } else {
    MarkDead(id.slot);
  }
}

// Visits every slot handed out so far, so the cost follows the pool's peak size, not the number of
// matches.
int TweenRunner::Kill(const Object& target, bool complete) {
  // Collect first: completion callbacks may make new tweens of the same target, which this
  // call must leave alone. Nested calls stack their matches above ours.
  const std::size_t base = killScratch_.size();
  for (std::uint32_t slot = 0; slot < slotCount_; ++slot) {
    const TweenRecord& r = Record(slot);
    // Members are skipped because their sequence is matched through its own slot and ends them
    // with it.
    if (!r.live() || r.inSequence) continue;
    const bool holds = r.kind == TweenKind::Sequence ? HoldsTarget(slot, target) : r.hasTarget && r.target.Get() == &target;
    if (holds) killScratch_.push_back({slot, r.generation});
  }
  const std::size_t end = killScratch_.size();
  // Indexing stays valid when a nested call grows the vector. With 3 matches here, a nested call
  // starts at index 3 and shrinks back to 3. Killing by id skips a match that an earlier callback
  // has already ended, though it still counts in the result.
  for (std::size_t i = base; i < end; ++i) Kill(killScratch_[i], complete);
  killScratch_.resize(base);
  return static_cast<int>(end - base);
}

bool TweenRunner::IsActive(TweenId id) const { return Find(id) != nullptr; }

}  // namespace platform
