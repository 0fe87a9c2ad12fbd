#pragma once

// A small kitchen built by each test: its own engine, heat, kinds, recipes and one volume.
// Ingredients are kinematic bodies, so a test moves them in and out of the volume's trigger by
// setting their transforms and stepping a frame; the trigger notifications are Bullet's.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/cooking/CookingProcess.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/Temperature.h"
#include "game/interaction/ModularInteract.h"
#include "game/kinds/IngredientSO.h"
#include "game/kinds/Recipe.h"
#include "game/kinds/RecipeCollection.h"
#include "tests/cooking/KitchenParts.h"
#include "tests/support/LoggedEngine.h"

namespace cooking_test {

// Binary fractions keep every game-clock sum exact.
inline constexpr float kFrame = 0.125f;
inline constexpr glm::vec3 kInside{0.0f, 0.0f, 0.0f};
inline const glm::vec3 kOutside{0.0f, 20.0f, 0.0f};

class Kitchen : public galley_test::LoggedEngine {
public:
    explicit Kitchen(float frame = kFrame) : frame_(frame) {
        engine.SetFixedDeltaTime(frame);
        collection = std::make_shared<RecipeCollection>();
        engine::SceneBatch scene(engine);
        heat =
            &scene.Object("Heat").Add<Temperature>([](Temperature& t) { t.temperature = 100.0f; });
        auto pan = scene.Object("Pan").Position(kInside);
        galley_test::AddBox(pan, glm::vec3(2.0f), true);
        volume = &pan.Add<CookingVolume>([&](CookingVolume& v) {
            v._recipeCollection = collection;
            v._temperature = engine::Ref<Temperature>(heat);
            v._cookOnCollision = true;
        });
    }

    // A kind whose template shows `mesh` (a shared default when none is given).
    std::shared_ptr<IngredientSO> Kind(const std::string& name,
                                       const std::shared_ptr<engine::Mesh>& mesh = nullptr) {
        galley_test::KindTemplate shape;
        shape.mesh = mesh ? mesh : sharedMesh;
        shape.colour = glm::vec4(static_cast<float>(kinds_.size()) / 10.0f, 0.5f, 0.5f, 1.0f);
        auto kind = galley_test::MakeKind(engine, name, shape);
        kinds_.push_back(kind);
        return kind;
    }

    std::shared_ptr<Recipe> AddRecipe(const std::string& name,
                                      std::vector<std::shared_ptr<IngredientSO>> wanted,
                                      std::shared_ptr<IngredientSO> product, float duration = 10.0f,
                                      float minHeat = 50.0f, float maxHeat = 150.0f) {
        auto recipe = std::make_shared<Recipe>(name);
        recipe->ingredientSos = std::move(wanted);
        recipe->product = std::move(product);
        recipe->conditions = Recipe::Conditions{duration, minHeat, maxHeat};
        collection->recipes.push_back(recipe);
        return recipe;
    }

    // A new ingredient of `kind`, outside the volume.
    Ingredient& Make(const std::shared_ptr<IngredientSO>& kind, glm::vec3 at = kOutside) {
        auto& copy = engine::Object::Instantiate(kind->ingredientTemplate->gameObject(), at,
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return *copy.GetComponent<Ingredient>();
    }

    void Put(Ingredient& ingredient, glm::vec3 at = kInside) {
        ingredient.transform().SetPosition(at);
        Frame();
    }
    void TakeOut(Ingredient& ingredient) {
        ingredient.transform().SetPosition(kOutside);
        Frame();
    }
    Ingredient& Drop(const std::shared_ptr<IngredientSO>& kind, glm::vec3 at = kInside) {
        Ingredient& ingredient = Make(kind);
        Put(ingredient, at);
        return ingredient;
    }

    void Frame(int count = 1) { engine.Run(count, frame_); }
    void RunFor(float seconds) { engine.RunFor(seconds, frame_); }
    float Now() const { return static_cast<float>(engine.clock().time); }

    // A particle template the volume copies for each process in range.
    engine::ParticleSystem& AddParticleTemplate() {
        engine::SceneBatch scene(engine);
        auto& effect = scene.Prefab("CookingParticles").Add<engine::ParticleSystem>();
        volume->_cookingParticleSystemTemplate = engine::Ref<engine::ParticleSystem>(effect);
        return effect;
    }

    // A place the volume puts its products at, instead of where the ingredients were.
    engine::Transform& OutputAt(glm::vec3 position) {
        engine::SceneBatch scene(engine);
        engine::Transform& place = scene.Object("Plate").Position(position).transform();
        volume->_overridePosition = engine::Ref<engine::Transform>(place);
        return place;
    }

    const CookingVolume::IngredientList& contents() const { return volume->volumeContents(); }
    std::size_t ContentCount(const Ingredient& ingredient) {
        std::size_t n = 0;
        for (const auto& entry : contents()) n += entry.get() == &ingredient;
        return n;
    }
    // The running processes of the volume for `recipe`.
    std::size_t Running(const std::shared_ptr<Recipe>& recipe) const {
        std::size_t n = 0;
        for (const auto& process : volume->cookingProcesses()) n += process->recipe == recipe;
        return n;
    }

    // Live ingredients of `kind` in the scene, not counting those going at the end of this frame.
    std::vector<Ingredient*> OfKind(const std::shared_ptr<IngredientSO>& kind) const {
        std::vector<Ingredient*> out;
        for (Ingredient* i : engine.FindObjectsOfType<Ingredient>())
            if (i->ingredientSo == kind && !i->gameObject().isDestroyPending()) out.push_back(i);
        return out;
    }
    // Frames until the clock reads `time`.
    void RunUntil(float time) {
        while (Now() < time) Frame();
    }

    std::shared_ptr<engine::Mesh> sharedMesh = std::make_shared<engine::Mesh>("Round");
    Temperature* heat = nullptr;
    CookingVolume* volume = nullptr;
    std::shared_ptr<RecipeCollection> collection;

private:
    float frame_;
    std::vector<std::shared_ptr<IngredientSO>> kinds_;
};

inline int ExceptionCount(const engine::LogCapture& log) {
    return static_cast<int>(log.texts(engine::LogType::Exception).size());
}

}  // namespace cooking_test
