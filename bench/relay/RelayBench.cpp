// Events per second through the relay, and round-trip latency percentiles, on loopback for 1, 100
// and 1,000 rooms of two members each. The relay runs on one thread pinned to one core; the
// members run on other cores. Every round, each room's creator sends one event, the joiner sends
// it back, and the round ends when every creator has its event again: two events through the
// relay per room and round. The same rounds then run through a bare forwarder (no rooms, no
// decoding: bytes copied from one socket of a pair to the other) pinned to the same core, and
// `vs_plain` is the relay's events per second over the forwarder's.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "apps/relay/RelayLog.h"
#include "apps/relay/RelayServer.h"
#include "protocol/EventCodec.h"
#include "protocol/NetEvent.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using protocol::NetEvent;
using protocol::NetValue;

// ---------------------------------------------------------------------------------------------
// Cores: the server gets the last usable one, the member threads the ones before it.

constexpr std::size_t kMemberThreads = 2;

struct CorePlan {
    std::optional<int> server;
    std::vector<std::optional<int>> members;
};

CorePlan PlanCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    CorePlan plan;
    if (!cpus.empty()) plan.server = cpus.back();
    for (std::size_t i = 0; i < kMemberThreads; ++i) {
        // Only when there is a core to spare for each, besides the benchmark's own thread.
        if (cpus.size() >= kMemberThreads + 2)
            plan.members.emplace_back(cpus[cpus.size() - 2 - i]);
        else
            plan.members.emplace_back(std::nullopt);
    }
    return plan;
}

void PinThisThread(std::optional<int> cpu) {
    if (!cpu) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(*cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// One io_context run by one pinned thread. Stop ends the thread and keeps the io_context, so
// that the sockets on it can still be destroyed before it.
class PinnedLoop {
public:
    explicit PinnedLoop(std::optional<int> cpu) : work_(asio::make_work_guard(io_)) {
        thread_ = std::thread([this, cpu] {
            PinThisThread(cpu);
            io_.run();
        });
    }
    ~PinnedLoop() { Stop(); }
    void Stop() {
        if (!thread_.joinable()) return;
        work_.reset();
        io_.stop();
        thread_.join();
    }
    asio::io_context& io() { return io_; }

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

// ---------------------------------------------------------------------------------------------
// The servers

class RelayUnderTest {
public:
    explicit RelayUnderTest(std::optional<int> cpu) {
        relay::RelayOptions options;
        options.listenAddress = "127.0.0.1";
        options.listenPort = 0;
        options.maxConnectionsPerAddress = 1 << 20;
        options.roomDeadline = relay::RelayOptions::Seconds(3600);
        server_ = std::make_unique<relay::RelayServer>(io_, options, log_);
        port_ = server_->Start().port();
        thread_ = std::thread([this, cpu] {
            PinThisThread(cpu);
            io_.run();
        });
    }
    ~RelayUnderTest() {
        server_->Stop();
        thread_.join();
    }
    std::uint16_t port() const { return port_; }

private:
    relay::RelayLog log_ = relay::RelayLog::Discarding();
    asio::io_context io_;
    std::unique_ptr<relay::RelayServer> server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// The plain version of the same work: connections paired in the order they arrive, each one's
// bytes copied to its partner as they come.
class PlainForwarder {
public:
    explicit PlainForwarder(std::optional<int> cpu)
        : loop_(cpu), acceptor_(loop_.io(), {asio::ip::make_address("127.0.0.1"), 0}) {
        Accept();
    }
    // The loop stops first; the sockets then go while their io_context still exists.
    ~PlainForwarder() { loop_.Stop(); }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

private:
    struct Pump {
        std::array<std::uint8_t, std::size_t{16} * 1024> buffer;
    };

    void Accept() {
        acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
            if (error) return;
            socket.set_option(tcp::no_delay(true));
            sockets_.push_back(std::make_shared<tcp::socket>(std::move(socket)));
            if (sockets_.size() % 2 == 0) {
                auto a = sockets_[sockets_.size() - 2];
                auto b = sockets_.back();
                Copy(a, b, std::make_shared<Pump>());
                Copy(b, a, std::make_shared<Pump>());
            }
            Accept();
        });
    }
    // The handlers hold the three by value, which keeps them alive while a copy is under way.
    static void Copy(const std::shared_ptr<tcp::socket>& from,
                     const std::shared_ptr<tcp::socket>& to, const std::shared_ptr<Pump>& pump) {
        from->async_read_some(
            asio::buffer(pump->buffer), [=](const boost::system::error_code& error, std::size_t n) {
                if (error) return;
                asio::async_write(*to, asio::buffer(pump->buffer, n),
                                  [=](const boost::system::error_code& written, std::size_t) {
                                      if (!written) Copy(from, to, pump);
                                  });
            });
    }

    PinnedLoop loop_;
    tcp::acceptor acceptor_;
    std::vector<std::shared_ptr<tcp::socket>> sockets_;
};

// ---------------------------------------------------------------------------------------------
// The members

std::vector<std::uint8_t> ReadFrameBlocking(tcp::socket& socket) {
    std::array<std::uint8_t, 4> prefix{};
    asio::read(socket, asio::buffer(prefix));
    const std::uint32_t length = prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) |
                                 (static_cast<std::uint32_t>(prefix[3]) << 24);
    std::vector<std::uint8_t> payload(length);
    asio::read(socket, asio::buffer(payload));
    return payload;
}

std::string FirstText(const std::vector<std::uint8_t>& payload) {
    const NetEvent event = protocol::DecodeEvent(payload);
    return event.data && !event.data->empty() ? event.data->front().ToString() : "";
}

// Rooms spread over a few member threads. Each round every creator sends the ping, its joiner
// echoes it, and the creator notes the round trip.
class Members {
public:
    Members(std::uint16_t port, std::size_t rooms, bool relayHandshake, const CorePlan& cores)
        : ping_(protocol::EncodeFrame(
              NetEvent("event_set_temperature_oven", std::vector<NetValue>{NetValue(180)}))) {
        for (const auto& cpu : cores.members) loops_.push_back(std::make_unique<PinnedLoop>(cpu));
        samples_.resize(loops_.size());
        const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
        for (std::size_t i = 0; i < rooms; ++i) {
            auto room = std::make_unique<Room>(loops_[i % loops_.size()]->io(), ping_.size(),
                                               i % loops_.size());
            room->creator.connect(server);
            room->joiner.connect(server);
            room->creator.set_option(tcp::no_delay(true));
            room->joiner.set_option(tcp::no_delay(true));
            if (relayHandshake) {
                asio::write(room->creator,
                            asio::buffer(protocol::EncodeFrame(
                                NetEvent("room_request", std::vector<NetValue>{NetValue(0)}))));
                const std::string code = FirstText(ReadFrameBlocking(room->creator));
                asio::write(room->joiner,
                            asio::buffer(protocol::EncodeFrame(
                                NetEvent("room_join", std::vector<NetValue>{NetValue(code)}))));
                if (FirstText(ReadFrameBlocking(room->joiner)) != relay::RelayServer::kJoined)
                    throw std::runtime_error("join refused");
                ReadFrameBlocking(room->creator);  // room_player_joined
            }
            rooms_.push_back(std::move(room));
        }
        for (auto& room : rooms_)
            asio::post(room->creator.get_executor(), [this, r = room.get()] { Echo(*r); });
    }
    // The threads end first, then the sockets, then the io_contexts they belong to.
    ~Members() {
        for (auto& loop : loops_) loop->Stop();
        rooms_.clear();
    }

    // One round; returns when every room has had its ping back.
    void Round() {
        outstanding_.store(rooms_.size(), std::memory_order_relaxed);
        for (auto& loop : loops_)
            asio::post(loop->io(), [this, index = static_cast<std::size_t>(&loop - loops_.data())] {
                for (auto& room : rooms_)
                    if (room->loop == index) Ping(*room);
            });
        // Spinning: a sleeping benchmark thread would add its wake-up to every round.
        while (outstanding_.load(std::memory_order_acquire) != 0) {
        }
    }

    // Round trips in microseconds, every sample since the last call, in no order.
    std::vector<double> TakeSamples() {
        std::vector<double> all;
        for (auto& s : samples_) {
            all.insert(all.end(), s.begin(), s.end());
            s.clear();
        }
        return all;
    }

private:
    struct Room {
        Room(asio::io_context& io, std::size_t frameSize, std::size_t loopIndex)
            : creator(io), joiner(io), back(frameSize), echo(frameSize), loop(loopIndex) {}
        tcp::socket creator;
        tcp::socket joiner;
        std::vector<std::uint8_t> back;
        std::vector<std::uint8_t> echo;
        std::size_t loop;
        Clock::time_point sentAt;
    };

    // Every frame here has the ping's size, so a fixed-size read takes exactly one.
    void Ping(Room& room) {
        room.sentAt = Clock::now();
        asio::async_write(room.creator, asio::buffer(ping_),
                          [](const boost::system::error_code&, std::size_t) {});
        asio::async_read(
            room.creator, asio::buffer(room.back),
            [this, &room](const boost::system::error_code& error, std::size_t) {
                if (error) return;
                samples_[room.loop].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - room.sentAt).count());
                outstanding_.fetch_sub(1, std::memory_order_acq_rel);
            });
    }
    void Echo(Room& room) {
        asio::async_read(
            room.joiner, asio::buffer(room.echo),
            [this, &room](const boost::system::error_code& error, std::size_t) {
                if (error) return;
                asio::async_write(
                    room.joiner, asio::buffer(room.echo),
                    [this, &room](const boost::system::error_code& written, std::size_t) {
                        if (!written) Echo(room);
                    });
            });
    }

    const std::vector<std::uint8_t> ping_;
    std::vector<std::unique_ptr<PinnedLoop>> loops_;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::vector<std::vector<double>> samples_;  // one per loop, written only by its thread
    std::atomic<std::size_t> outstanding_{0};
};

double Percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) return 0;
    const auto at = samples.begin() +
                    static_cast<std::ptrdiff_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

struct Measured {
    double eventsPerSecond = 0;
    std::vector<double> roundTrips;
};

Measured RunRounds(Members& members, std::size_t rooms, std::int64_t rounds) {
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < rounds; ++i) members.Round();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {2.0 * static_cast<double>(rooms) * static_cast<double>(rounds) / seconds,
            members.TakeSamples()};
}

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

constexpr std::int64_t kWarmUpRounds = 20;

void BM_RelayRoundTrips(benchmark::State& state) {
    RaiseOpenFileLimit();
    const auto rooms = static_cast<std::size_t>(state.range(0));
    const CorePlan cores = PlanCores();
    Measured relayed;
    {
        RelayUnderTest relay(cores.server);
        Members members(relay.port(), rooms, true, cores);
        for (std::int64_t i = 0; i < kWarmUpRounds; ++i) members.Round();
        members.TakeSamples();
        const auto start = Clock::now();
        for (auto _ : state) members.Round();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        relayed = {
            2.0 * static_cast<double>(rooms) * static_cast<double>(state.iterations()) / seconds,
            members.TakeSamples()};
    }
    Measured plain;
    {
        PlainForwarder forwarder(cores.server);
        Members members(forwarder.port(), rooms, false, cores);
        for (std::int64_t i = 0; i < kWarmUpRounds; ++i) members.Round();
        members.TakeSamples();
        plain = RunRounds(members, rooms, state.iterations());
    }
    state.counters["events_per_s"] = relayed.eventsPerSecond;
    state.counters["p50_us"] = Percentile(relayed.roundTrips, 0.50);
    state.counters["p99_us"] = Percentile(relayed.roundTrips, 0.99);
    state.counters["p99.9_us"] = Percentile(relayed.roundTrips, 0.999);
    state.counters["plain_events_per_s"] = plain.eventsPerSecond;
    state.counters["plain_p50_us"] = Percentile(plain.roundTrips, 0.50);
    state.counters["vs_plain"] = relayed.eventsPerSecond / plain.eventsPerSecond;
    state.counters["pinned"] = cores.server ? 1 : 0;
}

// Fixed round counts keep the default run to a few seconds; each case sets its rooms up once.
BENCHMARK(BM_RelayRoundTrips)
    ->ArgName("rooms")
    ->Arg(1)
    ->Iterations(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelayRoundTrips)
    ->ArgName("rooms")
    ->Arg(100)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelayRoundTrips)
    ->ArgName("rooms")
    ->Arg(1000)
    ->Iterations(40)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
