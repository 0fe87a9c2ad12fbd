#include "game/remote_control/LampController.h"

#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/tasks/MainThreadQueue.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/EventArguments.h"

void LampController::Start() {
    const auto client = MainSocket::ClientIn(gameObject().engine());
    if (!client) {
        // The server lookup failed at start: nothing to register on.
        engine::Log::Warning("MainSocket not found", this);
        return;
    }
    client->On("event_light_value", handlers_.Bind(*this, &LampController::EventLightValue));
}

void LampController::OnDestroy() {
    handlers_.Release();
}

void LampController::EventLightValue(const Data& data) {
    // Everything is read in the action, on the main thread.
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<LampController>(this), data] {
            self->SetBrightness(
                Networking::EventArguments::First(data, "event_light_value").AsSingle());
        },
        /*logFailures=*/true);
}

void LampController::SetBrightness(float brightness) {
    const glm::vec4 shade(brightness);
    engine::RenderSettings::SetAmbientLight(shade);
    light->SetColor(shade);
    // The shade's own material: renderers that share its asset keep their glow.
    lightShine->material()->SetColor("_EmissionColor", glm::vec4(1.0f, 1.0f, 1.0f, brightness));
    engine::Log::Info("successfully set brightness", this);
}

void LampController::Fields(engine::FieldVisitor& visit) {
    visit("light", light)("lightShine", lightShine);
}
