#pragma once

// Pots and plates on real Bullet contacts: a plate is a static box, a pot a dynamic box resting
// on it under gravity, so its collision begins in the first physics step.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/VariableTemperature.h"

namespace cooking_test {

class Stove {
public:
    static constexpr float kFrame = 1.0f / 64.0f;

    explicit Stove(float ambientTemperature = 20.0f) {
        engine.SetFixedDeltaTime(kFrame);
        ambient = &engine.CreateGameObject("Room").AddComponent<AmbientTemperature>();
        ambient->temperature = ambientTemperature;
    }

    // A plate whose top lies at y = 0.1, centred on `x`.
    HeatingSurface& Plate(float temperature, float x = 0.0f, const std::string& name = "Plate") {
        auto& plate = engine.CreateGameObject(name);
        plate.transform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        plate.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.0f, 0.2f, 1.0f));
        auto& smoke = engine.CreateGameObject(name + " smoke");
        auto& surface = plate.AddComponent<HeatingSurface>();
        surface.smokeParticles = engine::Ref<engine::ParticleSystem>(smoke.AddComponent<engine::ParticleSystem>());
        surface.minSmokeTemperature = 1000.0f;
        surface.temperature = temperature;
        return surface;
    }

    // A pot of `width` standing on whatever lies below x.
    VariableTemperature& Pot(float x = 0.0f, float width = 0.8f) {
        auto& pot = engine.CreateGameObject("Pot");
        pot.transform().SetPosition(glm::vec3(x, 0.195f, 0.0f));
        pot.AddComponent<engine::Rigidbody>();
        pot.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(width, 0.2f, 0.8f));
        return pot.AddComponent<VariableTemperature>();
    }

    void Lift(VariableTemperature& pot) {
        auto& body = *pot.GetComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(glm::vec3(0.0f));
        body.SetPosition(glm::vec3(pot.transform().position().x, 5.0f, 0.0f));
    }

    void Frame(int count = 1) { engine.Run(count, kFrame); }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }

    engine::Engine engine;
    engine::LogCapture log;
    AmbientTemperature* ambient = nullptr;
};

}  // namespace cooking_test
