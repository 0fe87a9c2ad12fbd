#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/cooking/Temperature.h"
#include "game/kinds/RecipeCollection.h"

class Ingredient;

// The inside of a pot, pan or oven: a trigger volume that lists the ingredients in it, tries its
// recipes against them and starts a CookingProcess for every recipe that matches. Its object needs
// a trigger collider.
//
// Multi-ingredient processes are handed the contents list object itself, not a copy: while one
// runs, what enters or leaves the volume also joins or leaves the process. Completion gives the
// volume a fresh list, after which the two no longer share one.
class CookingVolume : public engine::Component {
public:
    class CookingProcess;
    using IngredientList = std::vector<engine::Ref<Ingredient>>;

    // Editor fields.
    bool active = true;  // lookups happen only while set
    std::shared_ptr<RecipeCollection> _recipeCollection;
    // "A new position and rotation that is a applied to the successful outcome of a recipe."
    engine::Ref<engine::Transform> _overridePosition;
    engine::Ref<Temperature> _temperature;
    bool _continousUpdate = false;    // look up recipes at every physics step
    bool _cookOnCollision = false;    // look up recipes whenever an ingredient enters or leaves
    float _qualityMultiplier = 1.0f;  // applied to single-ingredient products
    engine::Ref<engine::ParticleSystem> _cookingParticleSystemTemplate;

    // The ingredients inside, in order of entry, each once per collider of it inside.
    const IngredientList& volumeContents() const { return *_volumeContents; }
    // Processes of this volume that have neither finished nor been cancelled.
    const std::vector<std::shared_ptr<CookingProcess>>& cookingProcesses() const {
        return _cookingProcesses;
    }

    // Looks up recipes now, when active and not empty.
    void TryCook();
    // A copy of the particle template at `position` under this volume, or nothing without one.
    engine::Ref<engine::ParticleSystem> EnableParticles(glm::vec3 position);

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    // The nested CookingProcess reads and replaces these as its processes complete and cancel.
    std::shared_ptr<IngredientList> _volumeContents = std::make_shared<IngredientList>();
    std::vector<std::shared_ptr<CookingProcess>> _cookingProcesses;

    void StartMultiIngredientRecipes(const RecipeCollection& collection);
    void StartSingleIngredientRecipes(const RecipeCollection& collection);
};
