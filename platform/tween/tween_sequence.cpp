// Sequences: tweens and callbacks placed on one timeline that plays once.
//
// A member follows its sequence's clock from the moment it is added: its own update mode is
// unused and its delay counts from its place on the timeline. Members are visited in order of
// their start times, so callbacks and ends that one long step passes over still happen in
// timeline order. A member whose target is destroyed ends silently and the sequence goes on;
// killing the sequence ends every member with it.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/tween/tween_record.h"
#include "platform/tween/tween_runner.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const char* op, const char* what) { throw std::invalid_argument(std::string(op) + ": " + what); }

void RequireTime(const char* op, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    throw std::invalid_argument(std::string(op) + ": the time must be a finite number of seconds >= 0, got " +
                                std::to_string(seconds));
  }
}

}  // namespace

TweenRecord& TweenRunner::OpenSequence(const char* op, TweenId sequence) const {
  TweenRecord* s = Find(sequence);
  if (!s) Fail(op, "the sequence has already ended (or the handle names none)");
  if (s->kind != TweenKind::Sequence) Fail(op, "the handle does not name a sequence");
  if (s->state != TweenState::Waiting || s->elapsed > 0) {
    Fail(op, "the sequence is already playing; add its items where it is made");
  }
  return *s;
}

void TweenRunner::Place(const char* op, TweenId sequence, TweenId member, float start) {
  TweenRecord& s = OpenSequence(op, sequence);
  TweenRecord* m = Find(member);
  if (!m) Fail(op, "the tween to add has already ended (or the handle names none)");
  if (member.slot == sequence.slot) Fail(op, "a sequence cannot hold itself");
  if (m->kind == TweenKind::Sequence) Fail(op, "sequences do not nest");
  if (m->inSequence) Fail(op, "the tween is in a sequence already");
  if (m->state != TweenState::Waiting || m->elapsed > 0) Fail(op, "the tween has already played on its own");
  if (m->loops < 0) Fail(op, "a tween with endless loops would never let the sequence end");

  m->inSequence = true;
  --activeCount_;
  for (int mode = 0; mode < 2; ++mode) {
    if (m->listed & (1u << mode)) ++garbage_[mode];
  }
  Extras(member.slot).sequenceStart = start;
  s.duration = std::max(s.duration, start + m->delay + m->duration * static_cast<float>(m->loops));

  // Keep the members sorted by start; an item joins after those that start with it.
  std::uint32_t* link = &Extras(sequence.slot).firstMember;
  while (*link != kNoSlot && Extras(*link).sequenceStart <= start) link = &Extras(*link).nextMember;
  Extras(member.slot).nextMember = *link;
  *link = member.slot;
}

void TweenRunner::Append(TweenId sequence, TweenId member) {
  const float start = OpenSequence("Sequence::Append", sequence).duration;
  Place("Sequence::Append", sequence, member, start);
  Extras(sequence.slot).lastInsert = start;
}

void TweenRunner::Join(TweenId sequence, TweenId member) {
  OpenSequence("Sequence::Join", sequence);
  const float start = Extras(sequence.slot).lastInsert;
  Place("Sequence::Join", sequence, member, start);
}

void TweenRunner::Insert(TweenId sequence, float seconds, TweenId member) {
  RequireTime("Sequence::Insert", seconds);
  Place("Sequence::Insert", sequence, member, seconds);
  Extras(sequence.slot).lastInsert = seconds;
}

void TweenRunner::AppendInterval(TweenId sequence, float seconds) {
  RequireTime("Sequence::AppendInterval", seconds);
  OpenSequence("Sequence::AppendInterval", sequence).duration += seconds;
}

void TweenRunner::AppendCallback(TweenId sequence, TweenCallback callback) {
  if (!callback) Fail("Sequence::AppendCallback", "needs a callback");
  const float start = OpenSequence("Sequence::AppendCallback", sequence).duration;
  Place("Sequence::AppendCallback", sequence, StartCall(0, std::move(callback), false), start);
}

float TweenRunner::SequenceDuration(TweenId sequence) const {
  const TweenRecord* s = Find(sequence);
  return s ? s->duration : 0;
}

void TweenRunner::StepSequence(std::uint32_t slot, double elapsed) {
  TweenRecord& s = Record(slot);
  TweenExtras& x = Extras(slot);
  const std::uint32_t generation = s.generation;
  s.elapsed = elapsed;
  if (s.state == TweenState::Waiting) {
    s.state = TweenState::Running;
    if (x.onStart) {
      TweenCallback callback = std::move(x.onStart);
      x.onStart.Reset();
      callback();
      if (s.generation != generation) return;
    }
  }
  for (std::uint32_t m = x.firstMember; m != kNoSlot;) {
    const TweenExtras& member = Extras(m);
    const std::uint32_t next = member.nextMember;
    if (Record(m).live()) {
      if (elapsed + kTweenTimeSlack < member.sequenceStart) break;
      Step(m, elapsed - member.sequenceStart);
      if (s.generation != generation) return;  // a callback killed the sequence
    }
    m = next;
  }
  if (elapsed + kTweenTimeSlack < s.duration) return;
  MarkDead(slot);
  if (x.onComplete) {
    TweenCallback callback = std::move(x.onComplete);
    x.onComplete.Reset();
    callback();
  }
}

bool TweenRunner::HoldsTarget(std::uint32_t sequence, const Object& target) const {
  for (std::uint32_t m = Extras(sequence).firstMember; m != kNoSlot; m = Extras(m).nextMember) {
    const TweenRecord& member = Record(m);
    if (member.live() && member.hasTarget && member.target.Get() == &target) return true;
  }
  return false;
}

}  // namespace platform
