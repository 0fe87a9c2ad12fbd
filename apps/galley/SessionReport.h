#pragma once

#include <optional>
#include <string>
#include <vector>

// What a session says of how it went. What it leaves out, the runtime reads from the game (the
// stage, the ingredients) or from the trace (the deliveries).
struct SessionReport {
    struct Delivery {
        int score = 0;
        int wanted = 0;
        std::string rating;  // as the rating screen shows it; empty when unknown
    };

    bool reachedEnd = false;
    std::string failure;             // why it did not reach its end, when it knows
    std::vector<std::string> lines;  // its own lines for the summary
    std::optional<std::vector<Delivery>> deliveries;
    std::optional<int> stage;
    std::optional<std::vector<std::string>> ingredients;  // "Tomato#1: in the hatch", one each
};
