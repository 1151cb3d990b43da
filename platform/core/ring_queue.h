#pragma once
/// A first-in first-out queue over one array used as a ring: taking from the front and adding at
/// the back reuse its slots, so a queue that cycles within its capacity never allocates (a
/// std::deque frees and allocates a chunk every few dozen turns).

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class RingQueue {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Room for `count` without growing.
  void reserve(std::size_t count) {
    if (count > slots_.size()) Regrow(count);
  }

  /// The oldest; the queue must not be empty.
  T& front() { return slots_[head_]; }
  const T& front() const { return slots_[head_]; }
  /// The `i`th oldest.
  const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

  void pop_front() {
    slots_[head_] = T();
    head_ = (head_ + 1) % slots_.size();
    --size_;
  }

  /// Empties the queue and keeps its room.
  void clear() {
    while (!empty()) pop_front();
  }

  template <class... Args>
  void emplace_back(Args&&... args) {
    if (size_ == slots_.size()) Regrow(slots_.empty() ? 8 : 2 * slots_.size());
    slots_[(head_ + size_) % slots_.size()] = T(std::forward<Args>(args)...);
    ++size_;
  }

 private:
  void Regrow(std::size_t capacity) {
    std::vector<T> bigger(capacity);
    for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
    slots_.swap(bigger);
    head_ = 0;
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace platform
