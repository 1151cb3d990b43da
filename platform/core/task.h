#pragma once
/// Frame tasks: C++20 coroutines that run across frames, waiting for time, the next frame, the
/// next physics step or the end of the frame.
///
///   Task Blink() { for (;;) { Toggle(); co_await WaitSeconds(0.5f); } }
///   handle = StartTask(Blink());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Behaviour;
class TaskScheduler;

/// Names a started task; stays safe to use (and reads as not running) after the task ends.
struct TaskHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no task
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const TaskHandle&, const TaskHandle&) = default;
};

/// The return type of a frame-task coroutine. Does nothing until given to `StartTask`.
class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Coroutine frames come from a recycling pool so a steady game allocates nothing per task.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);

    std::exception_ptr error;
    TaskScheduler* scheduler = nullptr;  // set when started
    std::uint32_t slot = 0;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class TaskScheduler;
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
  std::coroutine_handle<promise_type> handle_;
};

/// Stocks the frame pool before play, so that the tasks a level runs at once find their frames
/// there. Each scheduler calls it when it is made; later calls find the stock made.
void ReserveTaskFrames();

enum class WaitKind : std::uint8_t { NextFrame, Seconds, RealSeconds, PhysicsStep, EndOfFrame };

/// What a task waits for; made by the functions below, used with `co_await`.
struct Wait {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Resumes on the first frame at or after `seconds` of scaled game time (0: the next frame).
inline Wait WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }
/// Like WaitSeconds, in real time: the time scale does not stretch it.
inline Wait WaitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
/// Resumes next frame, after that frame's Update.
inline Wait NextFrame() { return {WaitKind::NextFrame}; }
/// Resumes at the end of the next physics step.
inline Wait NextPhysicsStep() { return {WaitKind::PhysicsStep}; }
/// Resumes at the end of this frame, after rendering.
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame}; }

}  // namespace platform
