#pragma once

#include <chrono>
#include <string_view>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"

namespace galley_test {

// Bounded waits for what another thread (a receive thread, a peer) does. The bound only keeps a
// broken test from hanging; no test depends on how long anything takes.
inline constexpr std::chrono::seconds kEventually{10};

template <class Predicate>
bool Eventually(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventually;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Until a line containing `part` is in the log.
inline bool EventuallyLogged(const engine::LogCapture& log, std::string_view part, int times = 1) {
    return Eventually([&] { return log.CountContaining(part) >= times; });
}

// Steps frames of `deltaTime` until `done` (checked before each frame), within the bound.
template <class Predicate>
bool TickUntil(engine::Engine& engine, Predicate done, float deltaTime = 0.02f) {
    return Eventually([&] {
        if (done()) return true;
        engine.Tick(deltaTime);
        return false;
    });
}

}  // namespace galley_test
