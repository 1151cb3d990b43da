#include "platform/core/task.h"

#include <array>
#include <new>

#include "platform/core/task_scheduler.h"

namespace platform {

namespace {

// A recycling allocator for coroutine frames. Frames are small and short-lived and all on one
// thread, so a size-class free list keeps a steady game at zero heap traffic per task.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

  ~FramePool() {
    for (FreeFrame* head : free_) {
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }

  void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = free_[c]) {
      free_[c] = f->next;
      return f;
    }
    ++made_[c];
    return ::operator new((c + 1) * kGranule);
  }

  /// Makes frames until each of the first `classes` classes has made `count`.
  void Reserve(std::size_t classes, int count) {
    for (std::size_t c = 0; c < classes && c < kClasses; ++c) {
      for (; made_[c] < count; ++made_[c]) Release(::operator new((c + 1) * kGranule), (c + 1) * kGranule);
    }
  }

  void Release(void* p, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = free_[c];
    free_[c] = f;
  }

 private:
  struct FreeFrame {
    FreeFrame* next;
  };
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  std::array<FreeFrame*, kClasses> free_{};
  std::array<int, kClasses> made_{};  // frames of each class on the free store, in use or free
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

}  // namespace

void ReserveTaskFrames() {
  // The game's tasks keep their frames under 512 bytes; a finale runs a few dozen at once.
  Pool().Reserve(8, 64);
}

void* Task::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }

void Task::promise_type::operator delete(void* frame, std::size_t size) { Pool().Release(frame, size); }

void Wait::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  h.promise().scheduler->Suspend(h.promise().slot, *this);
}

}  // namespace platform
