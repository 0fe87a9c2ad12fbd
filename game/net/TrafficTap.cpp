#include "game/net/TrafficTap.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace Networking {

namespace {
struct Taps {
    // Held while an observer runs, so that Remove returns only once none is running.
    std::recursive_mutex mutex;
    std::unordered_map<engine::LogSource::Tag, TrafficTap::Observer> observers;
};

Taps& Instance() {
    static Taps taps;
    return taps;
}
}  // namespace

void TrafficTap::Install(engine::LogSource::Tag source, Observer observer) {
    Taps& taps = Instance();
    std::lock_guard lock(taps.mutex);
    taps.observers[source] = std::move(observer);
}

void TrafficTap::Remove(engine::LogSource::Tag source) {
    Taps& taps = Instance();
    std::lock_guard lock(taps.mutex);
    taps.observers.erase(source);
}

void TrafficTap::Notify(engine::LogSource::Tag source, Direction direction,
                        const NetworkingData::NetEvent& event) {
    Taps& taps = Instance();
    std::lock_guard lock(taps.mutex);
    const auto it = taps.observers.find(source);
    if (it == taps.observers.end()) return;
    try {
        it->second(direction, event);
    } catch (...) {
        // A failing observer must not end the client's receive loop.
    }
}

}  // namespace Networking
