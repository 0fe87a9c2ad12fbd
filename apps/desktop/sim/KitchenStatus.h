#pragma once

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace desktop {

// What the overlay shows of the game: the room code on the scene's display, the unlock stage and
// each hand's grab thresholds and held object. Read fresh each frame; absent parts stay empty.
struct KitchenStatus {
    struct Hand {
        bool present = false;  // a hand of the scene reads this controller
        float grabBegin = 0.0f;
        float grabEnd = 0.0f;
        std::string holds;  // the held object's name
    };
    std::string roomCode;
    std::optional<int> stage;
    Hand left;
    Hand right;

    static KitchenStatus Read(engine::Engine& engine);
};

}  // namespace desktop
