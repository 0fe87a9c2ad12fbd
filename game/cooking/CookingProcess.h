#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/sequence/Sequence.h"
#include "game/cooking/CookingVolume.h"
#include "game/kinds/Recipe.h"

// One cooking of one recipe in one volume. Once made it runs by itself, checking once per frame:
// heat out of the recipe's range restarts the timers of its ingredients, and when every ingredient
// has stayed in range longer than the duration the process completes. Timers belong to the
// ingredients, so every process an ingredient is in reads and restarts the same one.
//
// Referenced by its volume's `_cookingProcesses` and by the `cookingProcesses` of every ingredient
// it registered with; its loop keeps it alive until the loop ends.
class CookingVolume::CookingProcess : public std::enable_shared_from_this<CookingProcess> {
public:
    // A single-ingredient process. Registers with the ingredient and starts its loop.
    static std::shared_ptr<CookingProcess> Start(std::shared_ptr<Recipe> recipe,
                                                 Ingredient& ingredient,
                                                 CookingVolume& cookingVolume);
    // A multi-ingredient process over `ingredients` itself (the volume's contents list, shared).
    static std::shared_ptr<CookingProcess> Start(std::shared_ptr<Recipe> recipe,
                                                 std::shared_ptr<IngredientList> ingredients,
                                                 CookingVolume& cookingVolume);

    std::shared_ptr<Recipe> recipe;
    std::shared_ptr<IngredientList> ingredients;

    // Emptied by Cancel.
    CookingVolume* cookingVolume() const { return cookingVolume_.get(); }
    // The effect shown while the heat is in range; empty otherwise.
    const engine::Ref<engine::ParticleSystem>& cookingParticleSystem() const {
        return cookingParticleSystem_;
    }
    bool particlesActivated() const { return particlesActivated_; }

    // Turns the ingredients into the product. Called by the loop.
    void CookingDone();
    // Aborts the process; its loop ends at its next resumption. Timers and quality stay as they
    // are. A completed process cannot be aborted any more.
    void Cancel();

    bool completed() const { return completed_; }

private:
    CookingProcess(std::shared_ptr<Recipe> recipe, std::shared_ptr<IngredientList> ingredients,
                   CookingVolume& cookingVolume);

    static engine::Sequence HandleCookingProcess(std::shared_ptr<CookingProcess> self);
    // One check of the loop; true when the process completed.
    bool Check();
    void CompleteSingleIngredient(CookingVolume& volume);
    void CompleteMultiIngredient(CookingVolume& volume);
    void EnableParticles();
    void DisableParticles();
    Ingredient* FirstIngredient() const;

    engine::Ref<CookingVolume> cookingVolume_;
    engine::Ref<engine::ParticleSystem> cookingParticleSystem_;
    bool particlesActivated_ = false;
    bool completed_ = false;
};
