#include "apps/desktop/sim/AuthoredKitchen.h"

#include <stdexcept>

#include "apps/galley/kitchen/KitchenSession.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/content/GalleyContent.h"

namespace desktop {

AuthoredKitchen::AuthoredKitchen(std::filesystem::path content, std::string firstScene)
    : content_(std::move(content)), firstScene_(std::move(firstScene)) {}

AuthoredKitchen::~AuthoredKitchen() = default;

std::filesystem::path AuthoredKitchen::DefaultContent() {
    return KitchenSession::DefaultContent();
}

void AuthoredKitchen::Load(engine::Engine& engine) {
    library_ = std::make_unique<engine::ContentLibrary>(engine, GalleyContentRegistry());
    library_->LoadFolder(content_);
    if (!library_->faults().empty()) {
        std::string message = "the content folder " + content_.string() + " has faults:";
        for (const auto& fault : library_->faults()) message += "\n  " + fault.ToString();
        throw std::runtime_error(message);
    }
    engine.scenes().LoadScene(firstScene_);
}

}  // namespace desktop
