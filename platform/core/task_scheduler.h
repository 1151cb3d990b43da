#pragma once
/// Runs the engine's frame tasks: starts them, resumes them at their wait points in the frame
/// order, and stops them with their owners.

#include <cstdint>
#include <vector>

#include "platform/core/task.h"

namespace platform {

class Behaviour;
struct TimeState;

class TaskScheduler {
 public:
  explicit TaskScheduler(const TimeState& time);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  /// Runs `task` up to its first wait, owned by `owner` (may be null for engine-owned tasks).
  TaskHandle Start(Task task, Behaviour* owner);
  /// Ends the task without resuming it again; a task may stop itself (it ends at its next wait).
  void Stop(TaskHandle handle);
  bool IsRunning(TaskHandle handle) const;
  void StopAllOf(const Behaviour* owner);
  void StopAll();
  int runningCount() const { return running_; }

  /// Frame step 4: tasks waiting for the next frame or for scaled or real time that is due.
  void ResumeFrameWaits();
  /// After each physics step: tasks waiting for it.
  void ResumePhysicsWaits();
  /// Frame step 6: tasks waiting for the end of the frame.
  void ResumeEndOfFrameWaits();

  /// Called by a suspending task (through `co_await`).
  void Suspend(std::uint32_t slot, const Wait& wait);

 private:
  using Handle = std::coroutine_handle<Task::promise_type>;
  struct Record {
    Handle handle;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
    WaitKind kind = WaitKind::NextFrame;
    double due = 0;
    long frame = 0;  // the frame in which the task suspended
  };
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
  };

  void Resume(std::uint32_t slot);
  void Finish(std::uint32_t slot);
  bool IsDue(const Record& r) const;
  void Drain(std::vector<Entry>& waits, bool checkDue);

  const TimeState& time_;
  std::vector<Record> records_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Entry> frameWaits_, physicsWaits_, endWaits_;
  std::vector<Entry> scratch_;
  int running_ = 0;
};

}  // namespace platform
