#pragma once

// The kitchen's parts as the cooking and order tests build them, each one batch through the
// engine's authoring layer: the room, hot plates, pots and loose ingredients (ingredient kinds are
// tests/support/IngredientKinds.h's).

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/VariableTemperature.h"
#include "tests/support/IngredientKinds.h"
#include "tests/support/SceneObjects.h"

namespace cooking_test {

inline AmbientTemperature& MakeRoom(engine::Engine& e, float temperature) {
    engine::SceneBatch scene(e);
    return scene.Object("Room").Add<AmbientTemperature>(
        [&](AmbientTemperature& room) { room.temperature = temperature; });
}

// A static plate whose top lies at y = 0.1, centred on `x`, with its smoke particles; it never
// smokes below 1000 degrees.
inline HeatingSurface& MakePlate(engine::Engine& e, float temperature, float x = 0.0f,
                                 const std::string& name = "Plate") {
    engine::SceneBatch scene(e);
    auto plate = scene.Object(name).Position({x, 0.0f, 0.0f});
    galley_test::AddBox(plate, {1.0f, 0.2f, 1.0f});
    auto& smoke = scene.Object(name + " smoke").Add<engine::ParticleSystem>();
    return plate.Add<HeatingSurface>([&](HeatingSurface& surface) {
        surface.smokeParticles = engine::Ref<engine::ParticleSystem>(smoke);
        surface.minSmokeTemperature = 1000.0f;
        surface.temperature = temperature;
    });
}

// A dynamic pot of `width` standing on whatever lies below x.
inline VariableTemperature& MakePot(engine::Engine& e, float x = 0.0f, float width = 0.8f) {
    engine::SceneBatch scene(e);
    auto pot = scene.Object("Pot").Position({x, 0.195f, 0.0f});
    pot.Add<engine::Rigidbody>();
    galley_test::AddBox(pot, {width, 0.2f, 0.8f});
    return pot.Add<VariableTemperature>();
}

// A loose ingredient of `kind`: a weightless dynamic body with one box, or two side by side.
inline Ingredient& MakeIngredient(engine::Engine& e, const std::shared_ptr<IngredientSO>& kind,
                                  glm::vec3 position, bool twoColliders = false) {
    engine::SceneBatch scene(e);
    auto food = scene.Object(kind ? kind->name : "food").Position(position);
    galley_test::AddBox(food, {0.1f, 0.1f, 0.1f});
    if (twoColliders) galley_test::AddBox(food, {0.1f, 0.1f, 0.1f}).SetCenter({0.15f, 0, 0});
    food.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetUseGravity(false); });
    return food.Add<Ingredient>([&](Ingredient& ingredient) { ingredient.ingredientSo = kind; });
}

}  // namespace cooking_test
