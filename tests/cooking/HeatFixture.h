#pragma once

// Pots and plates on real Bullet contacts: a plate is a static box, a pot a dynamic box resting
// on it under gravity, so its collision begins in the first physics step.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/Rigidbody.h"
#include "tests/cooking/KitchenParts.h"
#include "tests/support/LoggedEngine.h"

namespace cooking_test {

class Stove : public galley_test::LoggedEngine {
public:
    static constexpr float kFrame = 1.0f / 64.0f;

    explicit Stove(float ambientTemperature = 20.0f) {
        engine.SetFixedDeltaTime(kFrame);
        ambient = &MakeRoom(engine, ambientTemperature);
    }

    // A plate whose top lies at y = 0.1, centred on `x`.
    HeatingSurface& Plate(float temperature, float x = 0.0f, const std::string& name = "Plate") {
        return MakePlate(engine, temperature, x, name);
    }

    // A pot of `width` standing on whatever lies below x.
    VariableTemperature& Pot(float x = 0.0f, float width = 0.8f) {
        return MakePot(engine, x, width);
    }

    void Lift(VariableTemperature& pot) {
        auto& body = *pot.GetComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(glm::vec3(0.0f));
        body.SetPosition(glm::vec3(pot.transform().position().x, 5.0f, 0.0f));
    }

    void Frame(int count = 1) { engine.Run(count, kFrame); }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }

    AmbientTemperature* ambient = nullptr;
};

}  // namespace cooking_test
