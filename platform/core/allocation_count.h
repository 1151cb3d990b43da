#pragma once
/// How many times this program has allocated from the free store. Every binary that links the
/// engine counts its global `operator new` calls, the libraries' included (Bullet and Detour
/// allocate through it); the steady-play checks, the benchmarks and the developer overlay
/// read the count before and after what they watch.

#include <cstdint>

namespace platform {

/// Allocations made so far, on any thread.
std::uint64_t AllocationCount();

}  // namespace platform
