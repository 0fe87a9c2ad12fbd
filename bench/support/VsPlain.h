#pragma once

// The ratio every hot-path benchmark reports beside its own time: how long the same work takes
// written plainly, measured in the same run, so a regression shows as a ratio rather than as a
// number that moves with the machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

// Wall time of `runs` calls of `work`, in seconds per call.
template <class Work>
double SecondsPerRun(std::int64_t runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < runs; ++i) work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(runs > 0 ? runs : 1);
}

// Reports `vs_plain` (own time per operation over the plain version's) and the plain version's
// time per operation in microseconds.
inline void ReportVsPlain(benchmark::State& state, double ownSecondsPerOp,
                          double plainSecondsPerOp) {
    state.counters["plain_us"] = plainSecondsPerOp * 1e6;
    state.counters["vs_plain"] = plainSecondsPerOp > 0 ? ownSecondsPerOp / plainSecondsPerOp : 0;
}

}  // namespace bench
