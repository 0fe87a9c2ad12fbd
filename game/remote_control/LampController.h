#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/connection/ComponentHandlers.h"

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine

// A lamp whose brightness the remote participant sets ("event_light_value", a float a): the
// scene's ambient light and the light's colour become (a, a, a, a), the shade's own emission
// colour (1, 1, 1, a).
class LampController : public engine::Component {
public:
    using Data = Networking::ComponentHandlers::Data;

    // Editor fields.
    engine::Ref<engine::Light> light;              // the lamp's light source
    engine::Ref<engine::MeshRenderer> lightShine;  // the lamp's glowing shade

    // On the receive thread: queues the change, whose failure (an argument that is not a float)
    // is logged on the main thread.
    void EventLightValue(const Data& data);
    // On the main thread.
    void SetBrightness(float brightness);

    // Registers the handler on the shared client, if there is one.
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    Networking::ComponentHandlers handlers_;
};
