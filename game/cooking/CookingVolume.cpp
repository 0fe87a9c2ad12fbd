#include "game/cooking/CookingVolume.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/physics/Collider.h"
#include "game/cooking/CookingProcess.h"
#include "game/cooking/Ingredient.h"

namespace {

// An ingredient on its way out (destroyed at the end of this frame) no longer takes part in
// lookups: a process started on it could never complete.
bool Leaving(const Ingredient& ingredient) {
    return ingredient.isDestroyPending() || ingredient.gameObject().isDestroyPending();
}

bool HasProcessFor(const Ingredient& ingredient, const std::shared_ptr<Recipe>& recipe) {
    const Ingredient::ProcessList& processes = ingredient.cookingProcesses();
    return std::any_of(processes.begin(), processes.end(),
                       [&](const auto& process) { return process->recipe == recipe; });
}

}  // namespace

void CookingVolume::TryCook() {
    if (!active) return;
    // An ingredient whose component was destroyed while its collider stays inside never leaves
    // the trigger; forget it here.
    std::erase_if(*_volumeContents, [](const engine::Ref<Ingredient>& i) { return !i; });
    const bool anyInside =
        std::any_of(_volumeContents->begin(), _volumeContents->end(),
                    [](const engine::Ref<Ingredient>& i) { return !Leaving(*i); });
    if (!anyInside) return;
    if (!_recipeCollection)
        throw engine::MissingReferenceError("CookingVolume has no recipe collection");
    // Hold the collection: a lookup must not lose it halfway.
    const std::shared_ptr<RecipeCollection> collection = _recipeCollection;
    StartMultiIngredientRecipes(*collection);
    StartSingleIngredientRecipes(*collection);
}

void CookingVolume::StartMultiIngredientRecipes(const RecipeCollection& collection) {
    for (const auto& recipe : collection.recipes) {
        // Recipes without kinds are not supported; they match nothing.
        if (!recipe || recipe->ingredientSos.size() < 2) continue;
        // Counts play no part: every content must be of every listed kind.
        bool matches = true;
        for (const auto& wanted : recipe->ingredientSos) {
            for (const auto& content : *_volumeContents) {
                if (!Leaving(*content) && content->ingredientSo != wanted) {
                    matches = false;
                    break;
                }
            }
            if (!matches) break;
        }
        if (!matches) continue;
        const bool running =
            std::any_of(_cookingProcesses.begin(), _cookingProcesses.end(),
                        [&](const auto& process) { return process->recipe == recipe; });
        // One already cooking ends this pass: the multi-ingredient recipes after it wait.
        if (running) return;
        _cookingProcesses.push_back(CookingProcess::Start(recipe, _volumeContents, *this));
    }
}

void CookingVolume::StartSingleIngredientRecipes(const RecipeCollection& collection) {
    for (const auto& recipe : collection.recipes) {
        if (!recipe || !recipe->isSingleIngredient()) continue;
        const auto& kind = recipe->ingredientSos.front();
        const std::shared_ptr<IngredientList> contents = _volumeContents;
        for (std::size_t i = 0; i < contents->size(); ++i) {
            Ingredient& ingredient = *(*contents)[i];
            if (Leaving(ingredient) || ingredient.ingredientSo != kind) continue;
            // A second entry of the same ingredient, or one already cooking this recipe, keeps
            // its process and its timer.
            if (HasProcessFor(ingredient, recipe)) continue;
            _cookingProcesses.push_back(CookingProcess::Start(recipe, ingredient, *this));
        }
    }
}

engine::Ref<engine::ParticleSystem> CookingVolume::EnableParticles(glm::vec3 position) {
    if (!_cookingParticleSystemTemplate) return {};
    engine::GameObject& copy =
        Object::Instantiate(_cookingParticleSystemTemplate->gameObject(), position,
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
    return engine::Ref<engine::ParticleSystem>(copy.GetComponent<engine::ParticleSystem>());
}

void CookingVolume::FixedUpdate() {
    if (_continousUpdate) TryCook();
}

void CookingVolume::OnTriggerEnter(engine::Collider& other) {
    Ingredient* ingredient = other.gameObject().GetComponent<Ingredient>();
    if (!ingredient) return;
    _volumeContents->emplace_back(ingredient);
    if (_cookOnCollision) TryCook();
}

void CookingVolume::OnTriggerExit(engine::Collider& other) {
    Ingredient* ingredient = other.gameObject().GetComponent<Ingredient>();
    if (!ingredient) return;
    auto& contents = *_volumeContents;
    auto entry = std::find(contents.begin(), contents.end(), ingredient);
    if (entry != contents.end()) contents.erase(entry);
    // Every process it is in ends, in whatever volume. One that shared this volume's list no longer
    // sees the ingredient there, so its entry there is dropped as well.
    ingredient->CancelCookingProcesses();
    if (_cookOnCollision) TryCook();
}

void CookingVolume::Fields(engine::FieldVisitor& visit) {
    visit("active", active)("_recipeCollection", _recipeCollection)(
        "_overridePosition", _overridePosition)("_temperature", _temperature)(
        "_continousUpdate", _continousUpdate)("_cookOnCollision", _cookOnCollision)(
        "_qualityMultiplier", _qualityMultiplier)("_cookingParticleSystemTemplate",
                                                  _cookingParticleSystemTemplate);
}
