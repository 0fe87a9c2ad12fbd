#pragma once

#include "engine/core/Ref.h"
#include "game/cooking/Temperature.h"

namespace engine {
class Engine;
}

// The room's baseline temperature. The last one created is the one every pot drifts towards.
class AmbientTemperature : public Temperature {
public:
    // A facade onto the current engine's room: each engine keeps its own.
    static engine::Ref<AmbientTemperature>& ambientTemperature();
    // The room of `engine`, for code that has an object at hand.
    static engine::Ref<AmbientTemperature>& In(engine::Engine& engine);

    void Awake() override;
};
