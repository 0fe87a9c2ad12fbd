#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogSource.h"
#include "game/event_client/TrafficTap.h"
#include "protocol/NetEvent.h"

// Watches one engine's traffic with the relay: counts the events that arrived (after the game's
// handlers ran), keeps the room code the relay gave and the events the game sent. The runner
// waits on it so that an event the remote participant sent is handled between two known frames,
// whatever the network's timing: what the game logs stays in the same order on every run. For the
// same reason the game's "room_request" returns only once its answer has been handled (or
// answerWait has passed).
class NetworkWatch {
public:
    using Listener =
        std::function<void(Networking::TrafficTap::Direction, const protocol::NetEvent&)>;

    // The listener hears every event in and out too, on the thread that reports it.
    NetworkWatch(engine::LogSource::Tag source, Listener listener,
                 std::chrono::milliseconds answerWait);
    ~NetworkWatch();
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

    // Events of that name that have arrived so far.
    int Arrived(const std::string& name) const;
    // Waits until `count` events of that name have arrived; false when the wall-clock timeout
    // passes first.
    bool WaitUntilArrived(const std::string& name, int count, std::chrono::milliseconds timeout);
    // The code of the last "room_request_answer".
    std::optional<std::string> roomCode() const;
    std::vector<protocol::NetEvent> sent() const;

private:
    void OnEvent(Networking::TrafficTap::Direction direction, const protocol::NetEvent& event);

    static constexpr const char* kRoomRequest = "room_request";
    static constexpr const char* kRoomRequestAnswer = "room_request_answer";

    const engine::LogSource::Tag source_;
    Listener listener_;
    const std::chrono::milliseconds answerWait_;
    int roomRequests_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> arrived_;
    std::optional<std::string> roomCode_;
    std::vector<protocol::NetEvent> sent_;
};
