#include "platform/nav/detour_memory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include <DetourAlloc.h>

namespace platform {

namespace {

// A mesh tile of a whole formation is a few kilobytes; a kept block holds at least this much,
// so the first build's blocks serve every rebuild after it.
constexpr std::size_t kSmallestKeptBlock = 16 * 1024;
// A rebuild holds three at once: the tile in use, the tile being built and the build's scratch.
constexpr std::size_t kKeptBlocks = 4;

// Plain data with static storage: never torn down, so a tile freed during the program's exit
// still finds it, and the kept blocks stay reachable for leak checkers.
struct KeptBlock {
  void* memory;
  std::size_t capacity;
  bool inUse;
};
std::array<KeptBlock, kKeptBlocks> gKept{};
int gOpenBuilds = 0;

void* TakeKept(std::size_t size) {
  KeptBlock* best = nullptr;
  KeptBlock* spare = nullptr;  // a free slot, or a free block too small for this request
  for (KeptBlock& block : gKept) {
    if (block.inUse) continue;
    if (block.memory && block.capacity >= size && (!best || block.capacity < best->capacity)) best = &block;
    if (!block.memory || block.capacity < size) spare = &block;
  }
  if (best) {
    best->inUse = true;
    return best->memory;
  }
  if (!spare) return ::operator new(size, std::nothrow);  // every kept block is in use
  ::operator delete(spare->memory);
  const std::size_t capacity = std::max(size, kSmallestKeptBlock);
  *spare = {::operator new(capacity, std::nothrow), capacity, false};
  if (!spare->memory) return nullptr;
  spare->inUse = true;
  return spare->memory;
}

void* Allocate(std::size_t size, dtAllocHint) {
  if (gOpenBuilds > 0) return TakeKept(size);
  return ::operator new(size, std::nothrow);
}

void Free(void* memory) {
  if (!memory) return;
  for (KeptBlock& block : gKept) {
    if (block.memory == memory) {
      block.inUse = false;
      return;
    }
  }
  ::operator delete(memory);
}

}  // namespace

// Both go to the same heap, so blocks Detour made before the switch may still be freed after it.
void RouteDetourAllocations() {
  static const bool routed = [] {
    dtAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)routed;
}

DetourBuildMemory::DetourBuildMemory() {
  RouteDetourAllocations();
  ++gOpenBuilds;
}

DetourBuildMemory::~DetourBuildMemory() { --gOpenBuilds; }

}  // namespace platform
