/*
 * Counts by difference: the constructor notes the platform's running total, and count() subtracts
 * it from the current one.
 */
#include "support/alloc_counter.h"

#include "platform/core/allocation_count.h"

namespace testsupport {
AllocationCounter::AllocationCounter() : start_(platform::AllocationCount()) {}
std::size_t AllocationCounter::count() const { return static_cast<std::size_t>(platform::AllocationCount() - start_); }
}  // namespace testsupport
