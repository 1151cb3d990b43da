#include "platform/physics/bullet_blocks.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

namespace platform {

namespace {

class BulletBlocks {
 public:
  BulletBlocks() {
    // Bullet's proxies and tree nodes, with its alignment padding, take the two smallest sizes.
    for (std::size_t c = 0; c < kStockedClasses; ++c) {
      for (int i = 0; i < kStock; ++i) PushFree(c, static_cast<Block*>(::operator new(BlockBytes(c))));
    }
  }

  void* Allocate(std::size_t size) {
    const std::size_t c = (size + kGranule - 1) / kGranule;  // 1 .. kClasses are recycled
    if (c == 0 || c > kClasses) {
      auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
      block->sizeClass = 0;
      return Payload(block);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    Block* block = free_[c - 1];
    if (block) {
      free_[c - 1] = block->next;
    } else {
      block = static_cast<Block*>(::operator new(BlockBytes(c - 1)));
    }
    block->sizeClass = c;
    return Payload(block);
  }

  void Free(void* payload) {
    if (!payload) return;
    Block* block = reinterpret_cast<Block*>(static_cast<unsigned char*>(payload) - sizeof(Block));
    if (block->sizeClass == 0) {
      ::operator delete(block);
      return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    PushFree(block->sizeClass - 1, block);
  }

 private:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 8;
  static constexpr std::size_t kStockedClasses = 2;
  static constexpr int kStock = 256;

  // The header keeps the payload as aligned as operator new's own blocks.
  struct alignas(std::max_align_t) Block {
    std::size_t sizeClass;  // 0: not recycled
    Block* next;            // on a free list
  };
  static_assert(sizeof(Block) == alignof(std::max_align_t));

  static std::size_t BlockBytes(std::size_t index) { return sizeof(Block) + (index + 1) * kGranule; }
  static void* Payload(Block* block) { return reinterpret_cast<unsigned char*>(block) + sizeof(Block); }
  void PushFree(std::size_t index, Block* block) {
    block->next = free_[index];
    free_[index] = block;
  }

  std::mutex mutex_;  // engines on other threads (tests) share Bullet's one allocator
  std::array<Block*, kClasses> free_{};
};

// Never destroyed: Bullet objects of static lifetime may free blocks during exit.
BulletBlocks& Blocks() {
  static BulletBlocks* blocks = new BulletBlocks;
  return *blocks;
}

}  // namespace

void RouteBulletAllocations() {
  static const bool routed = [] {
    Blocks();
    btAlignedAllocSetCustom([](std::size_t size) { return Blocks().Allocate(size); }, [](void* p) { Blocks().Free(p); });
    return true;
  }();
  (void)routed;
}

}  // namespace platform
