#pragma once
/// Listener lists: ordered callbacks, invoked in the order they were added.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/inline_function.h"

namespace platform {

/// A listener added during `Invoke` is first called by the next `Invoke`. Removing all
/// listeners during `Invoke` stops that `Invoke` after the current listener. Most lists hold
/// one listener, which lives in the event itself: adding it allocates nothing.
template <class... Args>
class Event {
 public:
  using Listener = InlineFunction<void(Args...)>;

  Event() = default;
  // Listeners are bound to the object that owns the list, so a copied component starts with none.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  void AddListener(Listener listener) {
    // While invoking, the running listener must not move in memory: park new ones.
    if (depth_ > 0) {
      added_.push_back(std::move(listener));
    } else {
      Append(std::move(listener));
    }
  }

  void RemoveAllListeners() {
    added_.clear();
    if (depth_ > 0) {
      cleared_ = true;
      return;
    }
    Clear();
  }

  void Invoke(Args... args) {
    ++depth_;
    for (std::size_t i = 0; i < size() && !cleared_; ++i) At(i)(args...);
    if (--depth_ == 0) {
      if (cleared_) Clear();
      cleared_ = false;
      for (auto& l : added_) Append(std::move(l));
      added_.clear();
    }
  }

  std::size_t listenerCount() const { return cleared_ ? added_.size() : size() + added_.size(); }

 private:
  std::size_t size() const { return first_ ? 1 + more_.size() : 0; }
  Listener& At(std::size_t i) { return i == 0 ? first_ : more_[i - 1]; }
  void Append(Listener&& listener) {
    if (!listener) return;
    if (first_) {
      more_.push_back(std::move(listener));
    } else {
      first_ = std::move(listener);
    }
  }
  void Clear() {
    first_.Reset();
    more_.clear();
  }

  Listener first_;               // empty only while the list is
  std::vector<Listener> more_;   // the second listener on
  std::vector<Listener> added_;  // added during an Invoke
  bool cleared_ = false;         // RemoveAllListeners during an Invoke
  int depth_ = 0;
};

}  // namespace platform
