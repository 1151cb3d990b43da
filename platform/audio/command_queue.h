#pragma once
/// A fixed ring of commands from one writer thread to one reader thread, without locks: the
/// game thread sends, the audio callback receives, and neither ever waits for the other.

#include <array>
#include <atomic>
#include <cstddef>

namespace platform {

template <class T, std::size_t Capacity>
class CommandQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

 public:
  /// Writer side. False when the ring is full: the command is dropped, nothing waits.
  bool Push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  /// Reader side. False when there is nothing to take.
  bool Pop(T& item) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    item = items_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, Capacity> items_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace platform
