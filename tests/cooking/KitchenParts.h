#pragma once

// The kitchen's parts as the cooking and order tests build them, each one batch through the
// engine's authoring layer: the room, hot plates, pots, ingredient kinds and loose ingredients.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/VariableTemperature.h"
#include "game/interaction/ModularInteract.h"
#include "game/kinds/IngredientSO.h"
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

// A kind whose template is a kinematic ball showing `mesh` in a material of its own name and
// `colour`, held and cooked like food.
inline std::shared_ptr<IngredientSO> MakeKind(engine::Engine& e, const std::string& name,
                                              const std::shared_ptr<engine::Mesh>& mesh,
                                              glm::vec4 colour) {
    auto kind = std::make_shared<IngredientSO>(name);
    engine::SceneBatch scene(e);
    auto prefab = scene.Prefab(name);
    galley_test::AddBody(prefab, true);
    galley_test::AddSphere(prefab, 0.1f);
    prefab.Add<engine::MeshFilter>([&](engine::MeshFilter& filter) { filter.SetSharedMesh(mesh); });
    auto material = std::make_shared<engine::Material>(name);
    material->SetTexture("_Texture", std::make_shared<engine::Texture>(name));
    material->SetColor("_Color", colour);
    prefab.Add<engine::MeshRenderer>(
        [&](engine::MeshRenderer& renderer) { renderer.SetSharedMaterial(material); });
    prefab.Add<ModularInteract>();
    auto& ingredient = prefab.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    kind->ingredientTemplate = engine::Ref<Ingredient>(ingredient);
    return kind;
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
