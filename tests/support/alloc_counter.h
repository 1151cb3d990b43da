#pragma once
// Counts calls to the global operator new while a scope is open, for the tests that prove a
// steady game allocates nothing per frame.

#include <cstddef>
#include <cstdint>

namespace testsupport {

/// Counts global allocations made between construction and `count()`.
class AllocationCounter {
 public:
  AllocationCounter();
  std::size_t count() const;

 private:
  std::uint64_t start_;
};

}  // namespace testsupport
