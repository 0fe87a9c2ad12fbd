// FastList against std::vector for the operations it is meant to be fast at.

#include "game/util/FastList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The same n and seed give the same values on every run, so two benchmarks that pass the same seed
// work on identical input. Values run from 0 to 1048576 inclusive.
std::vector<int> RandomInts(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 1 << 20);
    std::vector<int> out(static_cast<std::size_t>(n));
    for (int& v : out) v = value(random);
    return out;
}

// Index k removes from a list of n - k items.
std::vector<int32_t> RemovalOrder(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int32_t> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int remaining = n; remaining > 0; --remaining) {
        // The bound shrinks with the list: for n = 4 the draws come from 0..3, 0..2, 0..1 and
        // finally 0..0. Each index is therefore valid only when the removals are replayed in this
        // order, starting from a full list of n.
        out.push_back(std::uniform_int_distribution<int32_t>(0, remaining - 1)(random));
    }
    return out;
}

// Three-way result from two comparisons: 3 against 5 gives 0 - 1 = -1, and equal values give 0.
// Unlike left - right, this cannot overflow.
int32_t Ascending(const int& left, const int& right) {
    return (left > right) - (left < right);
}

// ---- add N items

void BM_FastList_Add(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Built inside the timed loop, so construction, any growth and destruction count towards
        // the result, as they do for the vector below.
        FastList<int> list;
        for (int i = 0; i < n; ++i) list.Add(i);
        benchmark::DoNotOptimize(list.array.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Vector_PushBack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> list;
        for (int i = 0; i < n; ++i) list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- remove every item from random positions, filling the gap with the last

void BM_FastList_RemoveAtFast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 1);
    const std::vector<int32_t> order = RemovalOrder(n, 2);
    // std::copy does not grow its destination, so `array` must already hold n elements when the
    // refill writes into it.
    FastList<int> list(n);
    for (auto _ : state) {
        // Each pass removes all n items, so the list is refilled before the next one, with the
        // clock stopped to leave only the removals timed.
        state.PauseTiming();
        std::copy(items.begin(), items.end(), list.array.begin());
        // The copy writes to `array` directly and leaves the count alone, so it is set by hand.
        list.size = n;
        state.ResumeTiming();
        for (int32_t index : order) list.RemoveAtFast(index);
        benchmark::DoNotOptimize(list.array.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Vector_SwapPop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 1);
    const std::vector<int32_t> order = RemovalOrder(n, 2);
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        list.assign(items.begin(), items.end());
        state.ResumeTiming();
        for (int32_t index : order) {
            // The last item must be read before the pop. With {7, 8, 9} and index 0 the list
            // becomes {9, 8}; when the index is the last one, the item is copied onto itself and
            // then dropped.
            list[static_cast<std::size_t>(index)] = list.back();
            list.pop_back();
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- sorting small random arrays (each iteration refills the unsorted input)

void BM_FastList_Sort(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 3);
    FastList<int> list(n);
    for (auto _ : state) {
        // Without this refill, later iterations would sort already sorted input. It is timed here,
        // as in the other sort benchmarks, so every result includes copying n ints.
        std::copy(items.begin(), items.end(), list.array.begin());
        list.size = n;
        list.Sort(Ascending);
        benchmark::DoNotOptimize(list.array.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FastList_InsertionSort(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 3);
    FastList<int> list(n);
    for (auto _ : state) {
        std::copy(items.begin(), items.end(), list.array.begin());
        list.size = n;
        list.InsertionSort(Ascending);
        benchmark::DoNotOptimize(list.array.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The same sort through the type-erased comparer, to show what the indirection costs.
void BM_FastList_InsertionSort_CompareFunc(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 3);
    // Converted once, outside the loop, so the timing covers calls through the comparer but not
    // its construction.
    const FastList<int>::CompareFunc comparer = Ascending;
    FastList<int> list(n);
    for (auto _ : state) {
        std::copy(items.begin(), items.end(), list.array.begin());
        list.size = n;
        list.InsertionSort(comparer);
        benchmark::DoNotOptimize(list.array.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Vector_StableSort(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> items = RandomInts(n, 3);
    std::vector<int> list;
    // Lets the timed assign below reuse one block instead of allocating.
    list.reserve(static_cast<std::size_t>(n));
    for (auto _ : state) {
        list.assign(items.begin(), items.end());
        // Compares with the built-in < rather than through Ascending.
        std::stable_sort(list.begin(), list.end());
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Both sides of a comparison need the same sizes, here 1024 and 65536, for their rows to be read
// against each other.
BENCHMARK(BM_FastList_Add)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_Vector_PushBack)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_FastList_RemoveAtFast)->Arg(1 << 12)->Arg(1 << 16);
BENCHMARK(BM_Vector_SwapPop)->Arg(1 << 12)->Arg(1 << 16);
BENCHMARK(BM_FastList_Sort)->Arg(64)->Arg(256);
BENCHMARK(BM_FastList_InsertionSort)->Arg(64)->Arg(256);
BENCHMARK(BM_FastList_InsertionSort_CompareFunc)->Arg(64)->Arg(256);
BENCHMARK(BM_Vector_StableSort)->Arg(64)->Arg(256);

}  // namespace
