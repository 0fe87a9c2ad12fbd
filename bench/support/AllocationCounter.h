#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this process so far. Linking the `bench_allocation_counter` target
// replaces the global allocator with one that counts.
std::uint64_t AllocationCount();

}  // namespace bench
