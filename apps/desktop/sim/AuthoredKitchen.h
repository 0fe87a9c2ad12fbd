#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "apps/desktop/sim/KitchenLoader.h"

namespace engine {
class ContentLibrary;
class Engine;
}  // namespace engine

namespace desktop {

// The kitchen as the game plays it: the content folder's scenes, read into the window's engine,
// starting from the lobby (which loads the kitchen when button One is held) or from any other
// scene of the folder. Keep it alive as long as the engine it loaded into: the scene builders
// read from it whenever a scene loads.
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

private:
    std::filesystem::path content_;
    std::string firstScene_;
    std::unique_ptr<engine::ContentLibrary> library_;
};

}  // namespace desktop
