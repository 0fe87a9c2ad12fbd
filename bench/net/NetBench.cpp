// Event codec speed and allocations, and events dispatched per second over loopback.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/VsPlain.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "game/event_client/Client.h"
#include "tests/support/net/LoopbackPeer.h"

// Counts every allocation of the process (AllocationCounter.cpp).

namespace {

using Networking::Client;
using protocol::NetEvent;
using protocol::NetValue;

NetEvent OneInt() {
    return NetEvent("room_request", std::vector<NetValue>{NetValue(0)});
}

// A "message" event whose payload is exactly 600 bytes.
NetEvent SixHundredBytes() {
    for (std::size_t n = 0; n < 600; ++n) {
        NetEvent e("message", std::vector<NetValue>{NetValue(std::string(n, 'm'))});
        if (Client::ToByteArray(e).size() == 600) return e;
    }
    std::abort();
}

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

// The plain version of either direction: allocate the payload's size and copy its bytes.
void ReportAgainstCopy(benchmark::State& state, const std::vector<std::uint8_t>& payload,
                       double start) {
    const double own = bench::ThreadSeconds() - start;
    const double copy = bench::SecondsPerRun(state.iterations(), [&] {
        std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    });
    bench::ReportVsPlain(state, own / static_cast<double>(state.iterations()), copy);
}

void BM_Encode(benchmark::State& state, const NetEvent& event) {
    const auto payload = Client::ToByteArray(event);
    const std::size_t size = payload.size();
    const auto before = bench::AllocationCount();
    const double start = bench::ThreadSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(Client::ToByteArray(event));
    ReportAllocations(state, before);  // before the copies, which allocate too
    ReportAgainstCopy(state, payload, start);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["payload_bytes"] = static_cast<double>(size);
}

void BM_Decode(benchmark::State& state, const NetEvent& event) {
    const auto payload = Client::ToByteArray(event);
    const auto before = bench::AllocationCount();
    const double start = bench::ThreadSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(Client::FromByteArray(payload));
    ReportAllocations(state, before);  // before the copies, which allocate too
    ReportAgainstCopy(state, payload, start);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.counters["payload_bytes"] = static_cast<double>(payload.size());
}

BENCHMARK_CAPTURE(BM_Encode, one_int, OneInt());
BENCHMARK_CAPTURE(BM_Decode, one_int, OneInt());
BENCHMARK_CAPTURE(BM_Encode, bytes_600, SixHundredBytes());
BENCHMARK_CAPTURE(BM_Decode, bytes_600, SixHundredBytes());

// Events through a real loopback connection: the peer writes a batch of frames at once, the
// client's receive thread splits, decodes and dispatches them to one handler.
void BM_LoopbackDispatch(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    galley_test::LoopbackPeer peer;
    Client client;
    std::mutex mutex;
    std::condition_variable done;
    long long received = 0;
    client.On("event_set_temperature_oven", [&](const NetEvent::Data& data) {
        benchmark::DoNotOptimize(data->at(0).AsInt32());
        std::lock_guard lock(mutex);
        if (++received % batch == 0) done.notify_one();
    });
    client.ConnectTo("127.0.0.1", peer.port());
    peer.Accept();
    std::vector<std::uint8_t> frames;
    for (int i = 0; i < batch; ++i) {
        const auto f = Client::ToFrame(
            NetEvent("event_set_temperature_oven", std::vector<NetValue>{NetValue(i)}));
        frames.insert(frames.end(), f.begin(), f.end());
    }
    long long target = 0;
    for (auto _ : state) {
        target += batch;
        peer.Send(frames);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return received >= target; });
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_LoopbackDispatch)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
