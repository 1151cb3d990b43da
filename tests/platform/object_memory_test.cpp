// The kept memory behind scene objects and components: blocks of every size stay apart while
// they are held, whatever order they come back in.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/object_memory.h"

using namespace platform;

namespace {

struct Held {
  unsigned char* bytes;
  std::size_t size;
  unsigned char mark;
};

Held Take(std::size_t size, unsigned char mark) {
  auto* bytes = static_cast<unsigned char*>(TakeObjectMemory(size));
  std::memset(bytes, mark, size);
  return {bytes, size, mark};
}

bool Intact(const Held& h) {
  for (std::size_t i = 0; i < h.size; ++i) {
    if (h.bytes[i] != h.mark) return false;
  }
  return true;
}

TEST(ObjectMemory, BlocksOfEverySizeStayApartWhileHeldAndComeBackInAnyOrder) {
  // Sizes across every class and past the largest kept one, each taken several times.
  std::vector<Held> held;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size = 1; size <= 1100; size += 13) held.push_back(Take(size, static_cast<unsigned char>(held.size())));
  }
  // Every other block goes back; the next requests of the same sizes must not land on the rest.
  std::vector<Held> kept;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i % 2) {
      GiveObjectMemory(held[i].bytes, held[i].size);
    } else {
      kept.push_back(held[i]);
    }
  }
  for (std::size_t size = 1100; size > 0; size -= 11) kept.push_back(Take(size, 0xA5));
  for (const Held& h : kept) EXPECT_TRUE(Intact(h)) << "a block of " << h.size << " bytes was overwritten";
  for (const Held& h : kept) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h.bytes) % alignof(std::max_align_t), 0u) << h.size;
    GiveObjectMemory(h.bytes, h.size);
  }
  GiveObjectMemory(nullptr, 16);  // like delete on a null pointer: nothing
}

TEST(ObjectMemory, ContainersOnItGrowAndShrinkLikeAnyOther) {
  std::vector<int, ObjectMemoryAllocator<int>> numbers;
  for (int i = 0; i < 5000; ++i) numbers.push_back(i);
  numbers.erase(numbers.begin(), numbers.begin() + 4990);
  numbers.shrink_to_fit();
  EXPECT_EQ(numbers, (std::vector<int, ObjectMemoryAllocator<int>>{4990, 4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999}));
}

}  // namespace
