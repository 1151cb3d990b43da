#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t gAllocations = 0;
int gCounting = 0;

void* Allocate(std::size_t size) {
  if (gCounting > 0) ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Replacing the global forms counts every allocation of the test program, the engine's included.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace testsupport {
AllocationCounter::AllocationCounter() : start_(gAllocations) { ++gCounting; }
AllocationCounter::~AllocationCounter() { --gCounting; }
std::size_t AllocationCounter::count() const { return gAllocations - start_; }
}  // namespace testsupport
