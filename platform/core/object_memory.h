#pragma once
/// Memory for scene objects and components. A level reload destroys a few thousand of them
/// and makes about as many again of the same classes; a freed block is kept by its size class
/// for the next object of that size instead of going back to the system, so the next level's
/// copies take the last level's memory. Blocks are handed out on the engine's thread only.
/// Sanitizer builds pass every request through to the system so that a use after removal is
/// still caught.

#include <array>
#include <cstddef>

namespace platform {

namespace detail {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kObjectMemoryPassesThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kObjectMemoryPassesThrough = true;
#else
inline constexpr bool kObjectMemoryPassesThrough = false;
#endif
#else
inline constexpr bool kObjectMemoryPassesThrough = false;
#endif

// The default new alignment: every block of every class keeps it.
inline constexpr std::size_t kObjectGrain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// The engine's components are well under this; a larger one is rare enough to go to the system.
inline constexpr std::size_t kLargestKeptObject = 1024;

struct FreeObjectBlock {
  FreeObjectBlock* next;
};

// The kept blocks of each size class. Set before any code runs and never torn down: objects
// in static storage may go after every function-local static has been.
inline std::array<FreeObjectBlock*, kLargestKeptObject / kObjectGrain> freeObjectBlocks{};

constexpr bool KeptObjectSize(std::size_t size) { return !kObjectMemoryPassesThrough && size > 0 && size <= kLargestKeptObject; }
constexpr std::size_t ObjectSizeClass(std::size_t size) { return (size - 1) / kObjectGrain; }

/// The rare ways: a new slab for a size class with no block left, and the system for a size
/// that is not kept.
void* TakeFromNewSlab(std::size_t sizeClass);
void* TakeFromSystem(std::size_t size);
void GiveToSystem(void* block) noexcept;

}  // namespace detail

// Every object, component and component list comes and goes through these: inline, so that
// the common case costs a few instructions where it is asked.
inline void* TakeObjectMemory(std::size_t size) {
  if (!detail::KeptObjectSize(size)) return detail::TakeFromSystem(size);
  const std::size_t sizeClass = detail::ObjectSizeClass(size);
  detail::FreeObjectBlock* block = detail::freeObjectBlocks[sizeClass];
  if (!block) return detail::TakeFromNewSlab(sizeClass);
  detail::freeObjectBlocks[sizeClass] = block->next;
  return block;
}

inline void GiveObjectMemory(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!detail::KeptObjectSize(size)) {
    detail::GiveToSystem(block);
    return;
  }
  auto* freed = static_cast<detail::FreeObjectBlock*>(block);
  detail::FreeObjectBlock*& head = detail::freeObjectBlocks[detail::ObjectSizeClass(size)];
  freed->next = head;
  head = freed;
}

/// True in the sanitizer builds, where every block comes from the system and goes back to it.
constexpr bool ObjectMemoryPassesThrough() { return detail::kObjectMemoryPassesThrough; }

/// A standard allocator over the same kept blocks, for the small arrays every object carries
/// (its components, its transform's children), which come and go with it.
template <class T>
struct ObjectMemoryAllocator {
  using value_type = T;
  // The element may itself be a pointer (an object's component list): its size is the one meant.
  static constexpr std::size_t kElementSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  ObjectMemoryAllocator() = default;
  template <class U>
  ObjectMemoryAllocator(const ObjectMemoryAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakeObjectMemory(n * kElementSize)); }
  void deallocate(T* p, std::size_t n) noexcept { GiveObjectMemory(p, n * kElementSize); }
  friend bool operator==(const ObjectMemoryAllocator&, const ObjectMemoryAllocator&) { return true; }
};

}  // namespace platform
