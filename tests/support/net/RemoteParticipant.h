#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log/LogSource.h"
#include "game/event_client/Client.h"
#include "protocol/EventJson.h"
#include "tests/support/net/Eventually.h"

namespace NetworkingData {
// Failed expectations show an event as its JSON line.
inline void PrintTo(const NetEvent& event, std::ostream* out) {
    *out << protocol::EventToJson(event);
}
}  // namespace NetworkingData

namespace galley_test {

// The person outside the headset: a second real event client on the relay, which joins a room by
// its code, sends the remote-control events and records every event it receives.
class RemoteParticipant {
public:
    using NetEvent = protocol::NetEvent;

    explicit RemoteParticipant(std::uint16_t relayPort) {
        {
            // Not one of the headset's engines: its receive thread logs under no engine's tag.
            const engine::LogSource::Scope noEngine(engine::LogSource::kNone);
            client_ = std::make_unique<Networking::Client>();
        }
        for (const char* name :
             {"room_join_answer", "room_player_joined", "room_player_left", "room_closed",
              "event_set_gameprogress", "event_answer_call", "submit_rating", "event_refused"})
            client_->On(name, [this, n = std::string(name)](const NetEvent::Data& data) {
                Record(NetEvent(n, data));
            });
        client_->ConnectTo("127.0.0.1", relayPort);
    }

    Networking::Client& client() { return *client_; }

    // Joins the room and waits for the relay's answer, which it returns.
    NetEvent Join(const std::string& code) {
        const std::size_t before = received().size();
        client_->Emit("room_join", protocol::NetValue(code));
        return WaitFor(before + 1).at(before);
    }

    // Every event received so far, in arrival order.
    std::vector<NetEvent> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Waits (bounded) until `count` events came; returns all of them.
    std::vector<NetEvent> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kEventually, [&] { return received_.size() >= count; });
        return received_;
    }

private:
    void Record(NetEvent event) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(event));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<NetEvent> received_;
    // Last, so that its receive thread has stopped before what it records into goes.
    std::unique_ptr<Networking::Client> client_;
};

}  // namespace galley_test
