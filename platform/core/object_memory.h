#pragma once
/// Memory for scene objects and components. A level reload destroys a few thousand of them
/// and makes about as many again of the same classes; a freed block is kept by its size class
/// for the next object of that size instead of going back to the system, so the next level's
/// copies take the last level's memory. Blocks are handed out on the engine's thread only.
/// Sanitizer builds pass every request through to the system so that a use after removal is
/// still caught.

#include <cstddef>

namespace platform {

void* TakeObjectMemory(std::size_t size);
void GiveObjectMemory(void* block, std::size_t size) noexcept;
/// True in the sanitizer builds, where every block comes from the system and goes back to it.
bool ObjectMemoryPassesThrough();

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
