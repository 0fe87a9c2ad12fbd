#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct Settings {
    glm::vec4 ambientLight = RenderSettings::kDefaultAmbientLight;
};

// The settings live with the current engine, so a new engine starts from the defaults.
Settings& Current() {
    return Engine::Instance().Service<Settings>();
}

}  // namespace

glm::vec4 RenderSettings::ambientLight() {
    return Current().ambientLight;
}

void RenderSettings::SetAmbientLight(glm::vec4 color) {
    Current().ambientLight = color;
}

void RenderSettings::Reset() {
    Current() = Settings{};
}

}  // namespace engine
