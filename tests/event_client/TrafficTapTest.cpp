/*
 * The tests check who a TrafficTap observer hears about and in what order, first through a real
 * client talking to a loopback peer, then by calling Notify directly. Observers are kept by log
 * source and the tests share one source number, so each test removes its observer at the end. The
 * observers capture locals of the test by reference, which is a second reason to remove them
 * before those locals go.
 */
#include "game/event_client/TrafficTap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "game/event_client/Client.h"
#include "protocol/EventCodec.h"
#include "tests/support/net/LoopbackPeer.h"

namespace {

using Networking::TrafficTap;
using protocol::NetEvent;
using protocol::NetValue;

// Records what the tap reports, with the client's handler calls in the same list.
struct TapRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;

    void Add(std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(what));
        changed.notify_all();
    }
    // Returns false if fewer than count entries have come after five seconds. The count is checked
    // under the lock before sleeping, so entries added before the call are not missed.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5),
                                [&] { return seen.size() >= count; });
    }
};

const char* Name(TrafficTap::Direction d) {
    switch (d) {
        case TrafficTap::Direction::In:
            return "in";
        case TrafficTap::Direction::Out:
            return "out";
        case TrafficTap::Direction::Written:
            return "written";
    }
    return "?";
}

constexpr engine::LogSource::Tag kSource = 4242;

TEST(TrafficTap, ReportsSendsBeforeAndAfterTheWriteAndArrivalsAfterTheirHandlers) {
    engine::Log::SetEcho(false);
    TapRecorder recorder;
    TrafficTap::Install(kSource, [&](TrafficTap::Direction d, const NetEvent& e) {
        recorder.Add(std::string(Name(d)) + " " + e.eventName.value_or("?"));
    });
    galley_test::LoopbackPeer peer;
    {
        // The scope has to be open when the client is constructed, or its traffic would belong to
        // another source and the observer would hear nothing.
        const engine::LogSource::Scope source(kSource);  // the client takes its maker's source
        Networking::Client client;
        client.On("hello", [&](const NetEvent::Data&) { recorder.Add("handler hello"); });
        client.ConnectTo("127.0.0.1", peer.port());
        peer.Accept();
        client.Emit("ping", NetValue(1));
        EXPECT_EQ(protocol::DecodeEvent(peer.ReadFrame()).eventName, "ping");
        peer.Send(protocol::EncodeFrame(NetEvent("hello", std::vector<NetValue>{})));
        peer.Send(protocol::EncodeFrame(NetEvent("unhandled", std::vector<NetValue>{})));
        // Five entries are due: two for ping, two for hello (handler and tap), and one for the
        // event that has no handler.
        ASSERT_TRUE(recorder.WaitFor(5));
        // Removing the tap first keeps anything that disconnecting might report out of the exact
        // list compared below.
        TrafficTap::Remove(kSource);
        client.Disconnect();
    }
    engine::Log::SetEcho(true);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"out ping", "written ping", "handler hello",
                                                       "in hello", "in unhandled"}));
}

TEST(TrafficTap, OnlyTheInstalledSourceIsToldAndNothingAfterRemove) {
    int calls = 0;
    TrafficTap::Install(kSource, [&](TrafficTap::Direction, const NetEvent&) { ++calls; });
    const NetEvent event("e", std::nullopt);
    TrafficTap::Notify(kSource, TrafficTap::Direction::In, event);
    // Neither the neighbouring source nor kNone has an observer here, so of the four calls only
    // the first one counts.
    TrafficTap::Notify(kSource + 1, TrafficTap::Direction::In, event);
    TrafficTap::Notify(engine::LogSource::kNone, TrafficTap::Direction::Out, event);
    TrafficTap::Remove(kSource);
    TrafficTap::Notify(kSource, TrafficTap::Direction::In, event);
    EXPECT_EQ(calls, 1);
}

// An observer that waits for what another thread's call reports (as the runtime waits for the
// answer to a room request it saw go out) is not blocked by the tap itself.
TEST(TrafficTap, AnObserverMayWaitForAnotherThreadsCall) {
    std::mutex mutex;
    std::condition_variable arrived;
    bool in = false;
    bool waited = false;
    TrafficTap::Install(kSource, [&](TrafficTap::Direction d, const NetEvent&) {
        std::unique_lock lock(mutex);
        if (d == TrafficTap::Direction::In) {
            in = true;
            arrived.notify_all();
        } else {
            // Waiting releases this test's mutex, so the In call can enter the observer. If the
            // tap held a lock of its own around observers, In could not get through and this would
            // time out with false.
            waited = arrived.wait_for(lock, std::chrono::seconds(5), [&] { return in; });
        }
    });
    const NetEvent event("e", std::nullopt);
    std::thread sender([&] { TrafficTap::Notify(kSource, TrafficTap::Direction::Written, event); });
    // Gives the sender time to be waiting inside the observer before In arrives. Should In win the
    // race, the predicate is already true and the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TrafficTap::Notify(kSource, TrafficTap::Direction::In, event);
    // The join makes it safe to read waited, which the sender's thread writes.
    sender.join();
    TrafficTap::Remove(kSource);
    EXPECT_TRUE(waited);
}

}  // namespace
