#pragma once

#include "engine/core/Ref.h"
#include "game/cooking/Temperature.h"

// The room's baseline temperature. The last one created is the one every pot drifts towards.
class AmbientTemperature : public Temperature {
public:
    static engine::Ref<AmbientTemperature> ambientTemperature;

    void Awake() override;
};
