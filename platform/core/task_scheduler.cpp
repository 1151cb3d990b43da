#include "platform/core/task_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/contract.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {

namespace {
// Accumulated frame times drift by a few ulps; a wait for 1.5 s must not slip a whole frame.
constexpr double kTimeEpsilon = 1e-7;
// Tasks that may run at once before the lists grow: a level's finale has a task for every
// jewel in the air besides the game's own.
constexpr std::size_t kTaskRoom = 256;
}  // namespace

TaskScheduler::TaskScheduler(const TimeState& time) : time_(time) {
  ReserveTaskFrames();
  records_.reserve(kTaskRoom);
  freeSlots_.reserve(kTaskRoom);
  frameWaits_.reserve(kTaskRoom);
  physicsWaits_.reserve(kTaskRoom / 4);
  endWaits_.reserve(kTaskRoom / 4);
  scratch_.reserve(kTaskRoom);
}

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskHandle TaskScheduler::Start(Task task, Behaviour* owner) {
  Handle h = task.Release();
  if (!h) return {};
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  r.handle = h;
  r.owner = owner;
  r.live = true;
  r.running = false;
  r.stopRequested = false;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  ++running_;
  if (owner) {
    ++owner->taskCount_;
    ++owner->gameObject().taskCount_;
  }
  const TaskHandle handle{slot, r.generation};
  Resume(slot);
  return handle;
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  if (!handle || handle.slot >= records_.size()) return false;
  const Record& r = records_[handle.slot];
  return r.live && r.generation == handle.generation && !r.stopRequested;
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!IsRunning(handle)) return;
  Record& r = records_[handle.slot];
  if (r.running) {
    // Destroying a frame that is executing would pull the stack from under it.
    r.stopRequested = true;
    return;
  }
  Finish(handle.slot);
}

void TaskScheduler::StopAllOf(const Behaviour* owner) {
  if (!owner || owner->taskCount_ == 0) return;
  for (std::uint32_t slot = 0; slot < records_.size(); ++slot) {
    const Record& r = records_[slot];
    if (r.live && r.owner == owner) Stop({slot, r.generation});
  }
}

void TaskScheduler::StopAll() {
  for (std::uint32_t slot = 0; slot < records_.size(); ++slot) {
    const Record& r = records_[slot];
    if (r.live) Stop({slot, r.generation});
  }
}

void TaskScheduler::Suspend(std::uint32_t slot, const Wait& wait) {
  Record& r = records_[slot];
  r.kind = wait.kind;
  r.frame = time_.frameCount;
  const Entry e{slot, r.generation};
  switch (wait.kind) {
    case WaitKind::Seconds:
      r.due = time_.time + wait.seconds;
      frameWaits_.push_back(e);
      break;
    case WaitKind::RealSeconds:
      r.due = time_.realtime + wait.seconds;
      frameWaits_.push_back(e);
      break;
    case WaitKind::NextFrame: frameWaits_.push_back(e); break;
    case WaitKind::PhysicsStep: physicsWaits_.push_back(e); break;
    case WaitKind::EndOfFrame: endWaits_.push_back(e); break;
  }
}

bool TaskScheduler::IsDue(const Record& r) const {
  // Frame waits never resume in the frame they were made in.
  if (time_.frameCount <= r.frame) return false;
  switch (r.kind) {
    case WaitKind::Seconds: return time_.time + kTimeEpsilon >= r.due;
    case WaitKind::RealSeconds: return time_.realtime + kTimeEpsilon >= r.due;
    default: return true;
  }
}

void TaskScheduler::Drain(std::vector<Entry>& waits, bool checkDue) {
  // Waits made while draining land in `waits` afresh and are for a later pass.
  scratch_.swap(waits);
  waits.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    const Entry e = scratch_[i];
    const Record& r = records_[e.slot];
    if (!r.live || r.generation != e.generation) continue;
    if (checkDue && !IsDue(r)) {
      scratch_[kept++] = e;
      continue;
    }
    Resume(e.slot);
  }
  // Waits still pending keep their place ahead of the ones made during this pass.
  waits.insert(waits.begin(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(kept));
  scratch_.clear();
}

void TaskScheduler::ResumeFrameWaits() { Drain(frameWaits_, true); }
void TaskScheduler::ResumePhysicsWaits() { Drain(physicsWaits_, false); }
void TaskScheduler::ResumeEndOfFrameWaits() { Drain(endWaits_, false); }

void TaskScheduler::Resume(std::uint32_t slot) {
  Record& r = records_[slot];
  ENGINE_ASSERT(!r.owner || (r.owner->IsAlive() && !r.owner->destroyPending() && r.owner->gameObject().activeInHierarchy()),
                "a task was about to resume on a behaviour that is destroyed or inactive");
  r.running = true;
  Handle h = r.handle;
  h.resume();
  Record& after = records_[slot];  // a task may start others and grow the records
  after.running = false;
  std::exception_ptr error = h.promise().error;
  if (h.done() || after.stopRequested || error) Finish(slot);
  if (error) std::rethrow_exception(error);
}

void TaskScheduler::Finish(std::uint32_t slot) {
  Record& r = records_[slot];
  Handle h = r.handle;
  Behaviour* owner = r.owner;
  r.live = false;
  r.handle = {};
  r.owner = nullptr;
  if (++r.generation == 0) r.generation = 1;
  freeSlots_.push_back(slot);
  --running_;
  if (owner) {
    --owner->taskCount_;
    --owner->gameObject().taskCount_;
  }
  h.destroy();  // runs the frame's destructors, which may start or stop other tasks
}

}  // namespace platform
