#pragma once
/// Lifetime tracking shared by scene objects and components, and the weak `Ref<T>` built on it.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "platform/core/contract.h"

namespace platform {

/// Shared between an engine object and every `Ref` to it; outlives the object while referenced.
struct LifeToken {
  std::uint32_t refs = 1;  // the object's own reference plus one per Ref
  bool alive = true;

  // Tokens live side by side in slabs: a loop over many Refs (tweens, agents) then reads a few
  // cache lines instead of one per target.
  static void* operator new(std::size_t size);
  static void operator delete(void* token, std::size_t size);
};

/// Base of everything a `Ref` can point at. Not copyable: identity is the point.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False once the engine has removed the object (the end of the frame after `Destroy`).
  bool IsAlive() const { return token_->alive; }
  LifeToken* Token() const { return token_; }

  // Objects and components come and go by the thousand with every level: their memory is
  // kept for the next ones of the same size (see object_memory.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // An over-aligned class gets its alignment from the system as usual.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

 private:
  friend class Engine;
  // A kept copy comes back as a new object: Refs taken before then must read null. The old
  // token stays alive until `Retire`, so references inside the copy can still be followed and
  // moved over to the new one.
  LifeToken* TakeNewToken() {
    LifeToken* old = token_;
    token_ = new LifeToken;
    return old;
  }
  static void Retire(LifeToken* token) noexcept {
    token->alive = false;
    if (--token->refs == 0) delete token;
  }

  LifeToken* token_;
};

/// Weak reference: reads null once its target has been removed. Store one wherever a pointer
/// could outlive its target.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) noexcept { Reset(target); }
  Ref(T& target) noexcept { Reset(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept {
    Reset(other.Get());
  }
  Ref(const Ref& other) noexcept { Reset(other.Get()); }
  Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(other.token_) {
    other.ptr_ = nullptr;
    other.token_ = nullptr;
  }
  Ref& operator=(const Ref& other) {
    if (this != &other) Reset(other.Get());
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Release();
      ptr_ = other.ptr_;
      token_ = other.token_;
      other.ptr_ = nullptr;
      other.token_ = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }
  ~Ref() { Release(); }

  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  /// Only on a live target: test the Ref (or use `Get`) wherever the target may have gone.
  T* operator->() const {
    ENGINE_ASSERT(Get() != nullptr, "a Ref was dereferenced after its target was removed (or was never set)");
    return Get();
  }
  T& operator*() const {
    ENGINE_ASSERT(Get() != nullptr, "a Ref was dereferenced after its target was removed (or was never set)");
    return *Get();
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset(T* target = nullptr) noexcept {
    LifeToken* token = target ? static_cast<const Object*>(target)->Token() : nullptr;
    if (token) ++token->refs;
    Release();
    ptr_ = target;
    token_ = token;
  }

 private:
  void Release() noexcept {
    if (token_ && --token_->refs == 0) delete token_;
    ptr_ = nullptr;
    token_ = nullptr;
  }

  T* ptr_ = nullptr;
  LifeToken* token_ = nullptr;
};

}  // namespace platform
