#pragma once

#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Engine;
}

namespace desktop {

// A small kitchen built in code with everything the window draws: a hot stove plate with a pot
// on it and its smoke, a counter with a tomato, a lamp, a wall showing a room code, and a
// player rig with two hands. It stands in for the authored kitchen; the tests know where its
// parts are.
struct DesktopKitchen {
    static constexpr std::string_view kSceneName = "DesktopKitchen";
    static constexpr glm::vec3 kStoveTop{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 kPlateSize{0.4f, 0.1f, 0.4f};
    static constexpr glm::vec3 kCounterTop{0.6f, 1.0f, 0.0f};
    static constexpr glm::vec3 kPotSize{0.3f, 0.12f, 0.3f};
    static constexpr float kTomatoRadius = 0.04f;
    static constexpr glm::vec3 kRigPosition{0.0f, 0.0f, -0.75f};
    static constexpr glm::vec3 kRoomCodePosition{0.0f, 1.55f, 0.69f};
    static constexpr std::string_view kRoomCode = "KXT94WQM";
    static constexpr glm::vec3 kPicturePosition{0.6f, 1.45f, 0.69f};
    static constexpr glm::vec4 kPictureTint{0.95f, 0.8f, 0.1f, 1.0f};

    static constexpr glm::vec4 kPlateColour{0.75f, 0.12f, 0.06f, 1.0f};
    static constexpr glm::vec4 kPotColour{0.12f, 0.3f, 0.8f, 1.0f};
    static constexpr glm::vec4 kTomatoColour{0.9f, 0.1f, 0.1f, 1.0f};
    static constexpr glm::vec4 kCounterColour{0.55f, 0.4f, 0.22f, 1.0f};
    static constexpr glm::vec4 kWallColour{0.85f, 0.85f, 0.8f, 1.0f};
    static constexpr glm::vec4 kRoomCodeColour{0.05f, 0.45f, 0.1f, 1.0f};

    // Registers the kitchen's scene in `engine` and loads it (a KitchenLoader).
    static void Load(engine::Engine& engine);
};

}  // namespace desktop
