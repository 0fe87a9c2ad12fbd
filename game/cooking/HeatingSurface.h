#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/cooking/Temperature.h"

// A stove plate or oven. Its temperature is set from outside; it shows smoke above a threshold
// and registers itself with every pot (VariableTemperature) that touches it.
class HeatingSurface : public Temperature {
public:
    // Editor fields. Older assets call them "particleSystem" and "minParticleTemperature".
    engine::Ref<engine::ParticleSystem> smokeParticles;
    float minSmokeTemperature = 0.0f;

    // Whether the smoke object is switched on, as far as this surface knows.
    bool particlesEnabled() const { return particlesEnabled_; }

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    bool particlesEnabled_ = true;
};
