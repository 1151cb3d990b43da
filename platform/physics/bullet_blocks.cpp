#include "platform/physics/bullet_blocks.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAlignedAllocator.h>

namespace platform {

namespace {

class BulletBlocks {
 public:
  /// The free list a request of `size` bytes is served from (1 .. kClasses), 0 for none.
  static std::size_t ClassOf(std::size_t size) {
    const std::size_t c = (size + kGranule - 1) / kGranule;
    return c > kClasses ? 0 : c;
  }

  /// Makes blocks for `size`-byte requests until `count` of them have been made in all.
  void Reserve(std::size_t size, std::size_t count) {
    const std::size_t c = ClassOf(size);
    if (c == 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (; made_[c - 1] < count; ++made_[c - 1]) PushFree(c - 1, static_cast<Block*>(::operator new(BlockBytes(c - 1))));
  }

  void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0) {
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
      ++made_[c - 1];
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
  std::array<std::size_t, kClasses> made_{};  // blocks of each size on the free store, in use or free
};

// What Bullet adds to a request for its own alignment (btAlignedAllocDefault: 16 bytes, and a
// pointer back to the start).
constexpr std::size_t kBulletPadding = sizeof(void*) + 16 - 1;

// Never destroyed: Bullet objects of static lifetime may free blocks during exit.
BulletBlocks& Blocks() {
  static BulletBlocks* blocks = new BulletBlocks;
  return *blocks;
}

}  // namespace

void ReserveBulletBlocks(std::size_t bodies) {
  RouteBulletAllocations();
  const std::size_t proxy = sizeof(btDbvtProxy) + kBulletPadding;
  const std::size_t node = sizeof(btDbvtNode) + kBulletPadding;
  const bool shared = BulletBlocks::ClassOf(proxy) == BulletBlocks::ClassOf(node);
  Blocks().Reserve(proxy, shared ? 2 * bodies : bodies);
  if (!shared) Blocks().Reserve(node, bodies);
}

void RouteBulletAllocations() {
  static const bool routed = [] {
    Blocks();
    btAlignedAllocSetCustom([](std::size_t size) { return Blocks().Allocate(size); }, [](void* p) { Blocks().Free(p); });
    return true;
  }();
  (void)routed;
}

}  // namespace platform
