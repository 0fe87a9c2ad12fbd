/*
 * Gives the desktop window a kitchen read from a content folder. Load fills a ContentLibrary,
 * refuses a folder with faults and only then opens the first scene, while ControlSettings picks
 * the starting head pose from the folder and the scene's name.
 */
#include "apps/desktop/sim/AuthoredKitchen.h"

#include <stdexcept>
#include <system_error>

#include "apps/galley/kitchen/KitchenSession.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/content/GalleyContent.h"

namespace desktop {

AuthoredKitchen::AuthoredKitchen(std::filesystem::path content, std::string firstScene)
    : content_(std::move(content)), firstScene_(std::move(firstScene)) {}

// Defined here, where ContentLibrary is a complete type: the unique_ptr member needs that to
// delete it, and the header only forward-declares the class.
AuthoredKitchen::~AuthoredKitchen() = default;

std::filesystem::path AuthoredKitchen::DefaultContent() {
    return KitchenSession::DefaultContent();
}

DesktopControls::Settings AuthoredKitchen::ControlSettings() const {
    struct StartPose {
        const char* scene;
        glm::vec3 headPosition;
        float headPitchDegrees;
    };
    // The lobby's sign stands 1.5 m ahead at eye height, the kitchen's counter 0.2 m ahead and
    // 0.65 m below the eye.
    static constexpr StartPose kPoses[] = {
        {"Start", {0.0f, 1.6f, -0.6f}, 15.0f},
        {"Kitchen", {0.0f, 1.6f, -0.6f}, 25.0f},
    };
    DesktopControls::Settings settings;
    std::error_code error;
    // Compares the places on disk, so another spelling of the default path still matches. With the
    // error code, a missing folder gives false instead of an exception, and the plain settings are
    // returned.
    if (!std::filesystem::equivalent(content_, DefaultContent(), error)) return settings;
    for (const StartPose& pose : kPoses) {
        // Start gives a pitch of 15 degrees and Kitchen 25; another name keeps the defaults, 30
        // degrees with the head at z 0.
        if (firstScene_ == pose.scene) {
            settings.headPosition = pose.headPosition;
            settings.headPitchDegrees = pose.headPitchDegrees;
        }
    }
    return settings;
}

void AuthoredKitchen::Load(engine::Engine& engine) {
    library_ = std::make_unique<engine::ContentLibrary>(engine, GalleyContentRegistry());
    library_->LoadFolder(content_);
    if (!library_->faults().empty()) {
        std::string message = "the content folder " + content_.string() + " has faults:";
        for (const std::string& line : engine::FaultLines(library_->faults()))
            message += "\n  " + line;
        throw std::runtime_error(message);
    }
    engine.scenes().LoadScene(firstScene_);
}

}  // namespace desktop
