#include "platform/core/object_memory.h"

#include <memory>
#include <new>
#include <vector>

namespace platform::detail {

namespace {

constexpr std::size_t kSlabBytes = 16 * 1024;

// Never destroyed, like the free lists the slabs are threaded on.
std::vector<std::unique_ptr<std::byte[]>>& Slabs() {
  static auto* slabs = new std::vector<std::unique_ptr<std::byte[]>>;
  return *slabs;
}

}  // namespace

void* TakeFromNewSlab(std::size_t sizeClass) {
  const std::size_t blockBytes = (sizeClass + 1) * kObjectGrain;
  const std::size_t blocks = kSlabBytes / blockBytes;
  std::vector<std::unique_ptr<std::byte[]>>& slabs = Slabs();
  slabs.push_back(std::make_unique<std::byte[]>(blocks * blockBytes));
  std::byte* slab = slabs.back().get();
  // Threaded so that blocks are handed out in address order; the first goes out now.
  FreeObjectBlock*& head = freeObjectBlocks[sizeClass];
  for (std::size_t i = blocks; i-- > 1;) {
    auto* block = reinterpret_cast<FreeObjectBlock*>(slab + i * blockBytes);
    block->next = head;
    head = block;
  }
  return slab;
}

void* TakeFromSystem(std::size_t size) { return ::operator new(size); }

void GiveToSystem(void* block) noexcept { ::operator delete(block); }

}  // namespace platform::detail
