#include "platform/core/object_memory.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

// The default new alignment: every block of every class keeps it.
constexpr std::size_t kGrain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// The engine's components are well under this; a larger one is rare enough to go to the system.
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlabBytes = 16 * 1024;

class SizeClasses {
 public:
  static bool Kept(std::size_t size) { return !kPassThrough && size > 0 && size <= kLargest; }

  void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!free_[c]) Grow(c);
    FreeBlock* block = free_[c];
    free_[c] = block->next;
    return block;
  }

  void Give(void* p, std::size_t size) {
    const std::size_t c = ClassOf(size);
    auto* block = static_cast<FreeBlock*>(p);
    block->next = free_[c];
    free_[c] = block;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

  void Grow(std::size_t c) {
    const std::size_t blockBytes = (c + 1) * kGrain;
    const std::size_t blocks = kSlabBytes / blockBytes;
    slabs_.push_back(std::make_unique<std::byte[]>(blocks * blockBytes));
    std::byte* slab = slabs_.back().get();
    // Threaded so that blocks are handed out in address order.
    for (std::size_t i = blocks; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
      block->next = free_[c];
      free_[c] = block;
    }
  }

  std::array<FreeBlock*, kClasses> free_{};
  std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

// Never destroyed: objects owned by an engine in static storage may go after function-local
// statics such as this one would have been torn down.
SizeClasses& Classes() {
  static SizeClasses* classes = new SizeClasses;
  return *classes;
}

}  // namespace

bool ObjectMemoryPassesThrough() { return kPassThrough; }

void* TakeObjectMemory(std::size_t size) {
  if (!SizeClasses::Kept(size)) return ::operator new(size);
  return Classes().Take(size);
}

void GiveObjectMemory(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!SizeClasses::Kept(size)) {
    ::operator delete(block);
    return;
  }
  Classes().Give(block, size);
}

}  // namespace platform
