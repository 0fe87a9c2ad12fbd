#pragma once

// The ratio every hot-path benchmark reports beside its own time: how long the same work takes
// written plainly, measured in the same run, so a regression shows as a ratio rather than as a
// number that moves with the machine.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>

namespace bench {

// CPU time of the calling thread, in seconds: both sides of a ratio are measured with it, so
// time the thread spends preempted on a busy machine counts for neither.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Thread CPU time of `runs` calls of `work`, in seconds per call.
template <class Work>
double SecondsPerRun(std::int64_t runs, Work&& work) {
    const double start = ThreadSeconds();
    for (std::int64_t i = 0; i < runs; ++i) work();
    return (ThreadSeconds() - start) / static_cast<double>(runs > 0 ? runs : 1);
}

// Reports `vs_plain` (own time per operation over the plain version's) and the plain version's
// time per operation in microseconds.
inline void ReportVsPlain(benchmark::State& state, double ownSecondsPerOp,
                          double plainSecondsPerOp) {
    state.counters["plain_us"] = plainSecondsPerOp * 1e6;
    state.counters["vs_plain"] = plainSecondsPerOp > 0 ? ownSecondsPerOp / plainSecondsPerOp : 0;
}

}  // namespace bench
