#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "apps/desktop/sim/DesktopControls.h"
#include "apps/desktop/sim/KitchenLoader.h"

namespace engine {
class ContentLibrary;
class Engine;
}  // namespace engine

namespace desktop {

// A kitchen as the game plays it: a content folder's scenes, read into the window's engine,
// starting from its scene "Start" (the game's lobby, which loads the kitchen when button One is
// held; the window tests' kitchen, tests/desktop/window_kitchen) or from any other scene of the
// folder. Keep it alive as long as the engine it loaded into: the scene builders read from it
// whenever a scene loads.
class AuthoredKitchen {
public:
    explicit AuthoredKitchen(std::filesystem::path content, std::string firstScene = "Start");
    ~AuthoredKitchen();
    AuthoredKitchen(const AuthoredKitchen&) = delete;
    AuthoredKitchen& operator=(const AuthoredKitchen&) = delete;

    // The source tree's content/ folder.
    static std::filesystem::path DefaultContent();

    // Throws std::runtime_error listing every fault of the folder, one per line.
    void Load(engine::Engine& engine);
    KitchenLoader loader() {
        return [this](engine::Engine& engine) { Load(engine); };
    }
    // The controls' settings with the head where the first scene is best seen from. The game's
    // authored meshes are unit boxes, so from the rig's own eye, where a headset player stands
    // within reach of the counter, the window would show little but the boxes nearest the
    // eye; the game's lobby and kitchen start 0.6 m further back instead, close enough to reach
    // the counter with a hand. Other scenes, and those of other folders, start at the rig's eye.
    DesktopControls::Settings ControlSettings() const;

private:
    std::filesystem::path content_;
    std::string firstScene_;
    std::unique_ptr<engine::ContentLibrary> library_;
};

}  // namespace desktop
