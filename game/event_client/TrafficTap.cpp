#include "game/event_client/TrafficTap.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Networking {

namespace {
struct Entry {
    TrafficTap::Observer observer;
    std::atomic<int> running{0};
};

// Calls run outside the lock, so that an observer on one thread may wait for what another
// thread's call reports (an answer to the request it has just seen go out).
struct Taps {
    std::mutex mutex;
    std::unordered_map<engine::LogSource::Tag, std::shared_ptr<Entry>> entries;
};

Taps& Instance() {
    static Taps taps;
    return taps;
}

void WaitUntilIdle(const std::shared_ptr<Entry>& entry) {
    while (entry->running.load() > 0) std::this_thread::yield();
}
}  // namespace

void TrafficTap::Install(engine::LogSource::Tag source, Observer observer) {
    auto entry = std::make_shared<Entry>();
    entry->observer = std::move(observer);
    std::shared_ptr<Entry> previous;
    {
        Taps& taps = Instance();
        std::lock_guard lock(taps.mutex);
        previous = std::exchange(taps.entries[source], std::move(entry));
    }
    if (previous) WaitUntilIdle(previous);
}

void TrafficTap::Remove(engine::LogSource::Tag source) {
    std::shared_ptr<Entry> previous;
    {
        Taps& taps = Instance();
        std::lock_guard lock(taps.mutex);
        const auto it = taps.entries.find(source);
        if (it == taps.entries.end()) return;
        previous = std::move(it->second);
        taps.entries.erase(it);
    }
    WaitUntilIdle(previous);
}

void TrafficTap::Notify(engine::LogSource::Tag source, Direction direction,
                        const NetworkingData::NetEvent& event) {
    std::shared_ptr<Entry> entry;
    {
        Taps& taps = Instance();
        std::lock_guard lock(taps.mutex);
        const auto it = taps.entries.find(source);
        if (it == taps.entries.end()) return;
        entry = it->second;
        // Counted while still listed: Remove, once it has taken the entry out, sees every call.
        entry->running.fetch_add(1);
    }
    try {
        entry->observer(direction, event);
    } catch (...) {
        // A failing observer must not end the client's receive loop or fail a send.
    }
    entry->running.fetch_sub(1);
}

}  // namespace Networking
