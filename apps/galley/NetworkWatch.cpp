/*
 * Hooks a callback into the traffic tap for one source and sorts what it reports by direction: a
 * written room request holds up the reporting thread, an outgoing event is stored, and an arriving
 * one is counted and wakes the waiters. Counts, room code and stored events are shared under one
 * mutex, and the accessors return copies made while holding it.
 */
#include "apps/galley/NetworkWatch.h"

using Networking::TrafficTap;

NetworkWatch::NetworkWatch(engine::LogSource::Tag source, Listener listener,
                           std::chrono::milliseconds answerWait)
    : source_(source), listener_(std::move(listener)), answerWait_(answerWait) {
    TrafficTap::Install(source_,
                        [this](TrafficTap::Direction direction, const protocol::NetEvent& event) {
                            OnEvent(direction, event);
                        });
}

NetworkWatch::~NetworkWatch() {
    TrafficTap::Remove(source_);
}

void NetworkWatch::OnEvent(TrafficTap::Direction direction, const protocol::NetEvent& event) {
    const std::string name = event.eventName.value_or("");
    if (direction == TrafficTap::Direction::Written) {
        // The game asked for a room: it goes on (on its own thread) once the answer is handled.
        int asked = 0;
        {
            std::lock_guard lock(mutex_);
            if (name == kRoomRequest) asked = ++roomRequests_;
        }
        // Runs after the lock above is released, since WaitUntilArrived takes the same mutex.
        // Passing the request's own number makes a second request wait for a second answer.
        if (asked > 0) WaitUntilArrived(kRoomRequestAnswer, asked, answerWait_);
        return;
    }
    // Called without the mutex, so a listener may use the accessors, and before the count rises,
    // so a woken waiter finds the listener's work done.
    if (listener_) listener_(direction, event);
    std::lock_guard lock(mutex_);
    if (direction == TrafficTap::Direction::Out) {
        sent_.push_back(event);
        return;
    }
    if (name == kRoomRequestAnswer && event.data && !event.data->empty())
        roomCode_ = event.data->front().ToString();
    ++arrived_[name];
    changed_.notify_all();
}

int NetworkWatch::Arrived(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = arrived_.find(name);
    return it == arrived_.end() ? 0 : it->second;
}

bool NetworkWatch::WaitUntilArrived(const std::string& name, int count,
                                    std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        const auto it = arrived_.find(name);
        return it != arrived_.end() && it->second >= count;
    });
}

std::optional<std::string> NetworkWatch::roomCode() const {
    std::lock_guard lock(mutex_);
    return roomCode_;
}

std::vector<protocol::NetEvent> NetworkWatch::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}
