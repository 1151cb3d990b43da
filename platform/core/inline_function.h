#pragma once
/// A callable kept inside the object itself, never on the free store: listener lists hold many,
/// and adding one during play must not allocate. A callable too big for the room does not
/// compile; capture a pointer or a Ref to what it needs instead.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // implicit, as with std::function: no callable

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction>>>
  InlineFunction(F&& callable) {  // implicit: stands in for the lambda it holds
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity, "the callable's captures do not fit: capture a pointer or a Ref instead");
    static_assert(alignof(Stored) <= alignof(std::max_align_t), "the callable needs a stricter alignment than the room has");
    static_assert(std::is_nothrow_move_constructible_v<Stored>, "the callable must move without throwing");
    // An empty std::function or a null function pointer stays empty here too.
    if constexpr (std::is_constructible_v<bool, const Stored&>) {
      if (!static_cast<bool>(callable)) return;
    }
    ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(callable));
    ops_ = &kOps<Stored>;
  }

  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }

  R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }

  void Reset() {
    if (!ops_) return;
    ops_->destroy(storage_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    R (*call)(void* callable, Args&&... args);
    void (*move)(void* to, void* from);  // and destroys `from`
    void (*destroy)(void* callable);
  };

  template <class F>
  static constexpr Ops kOps = {
      [](void* callable, Args&&... args) -> R { return (*static_cast<F*>(callable))(std::forward<Args>(args)...); },
      [](void* to, void* from) {
        ::new (to) F(std::move(*static_cast<F*>(from)));
        static_cast<F*>(from)->~F();
      },
      [](void* callable) { static_cast<F*>(callable)->~F(); },
  };

  void TakeFrom(InlineFunction& other) {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace platform
