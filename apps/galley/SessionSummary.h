#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "apps/galley/EventTrace.h"
#include "apps/galley/SessionReport.h"

namespace engine {
class Engine;
}

// What the runtime prints when a session is over: whether it reached its end, the orders
// delivered and their ratings, the stage reached, frames and times, and where each ingredient
// ended up. Taken from the engine while its scene still stands.
struct SessionSummary {
    bool ended = false;
    std::string failure;
    std::vector<SessionReport::Delivery> deliveries;
    std::vector<std::string> ratings;  // as submitted to the remote participant
    int stage = -1;                    // -1: the kitchen has no unlock progress
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::vector<std::string> ingredients;  // "Tomato: in the hand RightHand", one per ingredient
    std::vector<std::string> outcome;      // the session's own lines
    // Why the relay connection was lost during the session (MainSocket::ConnectionLostIn), if it
    // was: the remote participant's events stopped reaching the kitchen there.
    std::string connectionLost;

    // Takes what the session reports, and what it leaves out from the trace and the engine.
    void Take(const SessionReport& report, const EventTrace& trace, engine::Engine& engine);
    void Print(std::ostream& out) const;
};
