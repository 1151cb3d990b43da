#pragma once
/// Listener lists: ordered callbacks, invoked in the order they were added.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// A listener added during `Invoke` is first called by the next `Invoke`. Removing all
/// listeners during `Invoke` stops that `Invoke` after the current listener.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Listeners are bound to the object that owns the list, so a copied component starts with none.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  void AddListener(Listener listener) {
    // While invoking, the running listener must not move in memory: park new ones.
    (depth_ > 0 ? added_ : listeners_).push_back(std::move(listener));
  }

  void RemoveAllListeners() {
    added_.clear();
    if (depth_ > 0) {
      cleared_ = true;
      return;
    }
    listeners_.clear();
  }

  void Invoke(Args... args) {
    ++depth_;
    for (std::size_t i = 0; i < listeners_.size() && !cleared_; ++i) listeners_[i](args...);
    if (--depth_ == 0) {
      if (cleared_) listeners_.clear();
      cleared_ = false;
      for (auto& l : added_) listeners_.push_back(std::move(l));
      added_.clear();
    }
  }

  std::size_t listenerCount() const { return cleared_ ? added_.size() : listeners_.size() + added_.size(); }

 private:
  std::vector<Listener> listeners_;
  std::vector<Listener> added_;  // added during an Invoke
  bool cleared_ = false;         // RemoveAllListeners during an Invoke
  int depth_ = 0;
};

}  // namespace platform
