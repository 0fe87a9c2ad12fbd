#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "apps/galley/EventTrace.h"

namespace engine {
class Engine;
}

// What the runtime prints when a session is over: whether it reached its end, the orders
// delivered and their ratings, the stage reached, frames and times, and where each ingredient
// ended up. Taken from the engine while its scene still stands.
struct SessionSummary {
    bool ended = false;
    std::vector<EventTrace::Delivery> deliveries;
    std::vector<std::string> ratings;
    int stage = -1;  // -1: the kitchen has no unlock progress
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::vector<std::string> ingredients;  // "Tomato: in the hand RightHand", one per ingredient
    std::vector<std::string> outcome;      // the session's own lines

    // Reads the stage and the ingredients from the engine.
    void ReadWorld(engine::Engine& engine);
    void Print(std::ostream& out) const;
};
