#pragma once

// Ingredient kinds as the tests and benchmarks that build scenes in code make them: the kind and
// its template, built through the engine's authoring layer. Kitchens played whole are content
// folders instead (content/, tests/galley/demo_kitchen, tests/desktop/window_kitchen).

#include <memory>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/ModularInteract.h"
#include "game/kinds/IngredientSO.h"
#include "tests/support/SceneObjects.h"

namespace galley_test {

// What a kind's template is: a ball (a weightless body and a sphere collider) that a hand can
// hold and a pot can cook, showing a mesh.
struct KindTemplate {
    float radius = 0.1f;
    bool kinematic = true;
    std::shared_ptr<engine::Mesh> mesh;  // a mesh of its own when none is given
    // A material of the kind's name in this colour, with a texture of its name; none: the
    // renderer has no material.
    std::optional<glm::vec4> colour;
};

inline std::shared_ptr<IngredientSO> MakeKind(engine::Engine& e, const std::string& name,
                                              const KindTemplate& shape = {}) {
    auto kind = std::make_shared<IngredientSO>(name);
    engine::SceneBatch scene(e);
    auto prefab = scene.Prefab(name);
    AddBody(prefab, shape.kinematic);
    AddSphere(prefab, shape.radius);
    const auto mesh = shape.mesh ? shape.mesh : std::make_shared<engine::Mesh>(name);
    prefab.Add<engine::MeshFilter>([&](engine::MeshFilter& filter) { filter.SetSharedMesh(mesh); });
    std::shared_ptr<engine::Material> material;
    if (shape.colour) {
        material = std::make_shared<engine::Material>(name);
        material->SetTexture("_Texture", std::make_shared<engine::Texture>(name));
        material->SetColor("_Color", *shape.colour);
    }
    prefab.Add<engine::MeshRenderer>([&](engine::MeshRenderer& renderer) {
        if (material) renderer.SetSharedMaterial(material);
    });
    prefab.Add<ModularInteract>();
    auto& ingredient = prefab.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    kind->ingredientTemplate = engine::Ref<Ingredient>(ingredient);
    return kind;
}

}  // namespace galley_test
