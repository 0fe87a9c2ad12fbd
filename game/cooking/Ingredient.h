#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/cooking/CookingVolume.h"
#include "game/kinds/IngredientKindSource.h"
#include "game/kinds/IngredientSO.h"

// A piece of food. Its object also carries a mesh filter, a mesh renderer whose material has
// "_Texture" and "_Color", a ModularInteract with its rigid body, and at least one collider.
class Ingredient : public engine::Component, public IngredientKindSource {
public:
    // Editor fields.
    std::shared_ptr<IngredientSO> ingredientSo;
    float quality = 1.0f;  // carried from the cooked ingredients to the product

    using ProcessList = std::vector<std::shared_ptr<CookingVolume::CookingProcess>>;

    // The cooking timer, shared by every process this ingredient takes part in: when it was last
    // started or restarted, in seconds of the game clock.
    float timeInCookingProcess() const { return timeInCookingProcess_; }
    void RestartCookingTimer(float now) { timeInCookingProcess_ = now; }

    // Every cooking process this ingredient takes part in at present.
    const ProcessList& cookingProcesses() const { return cookingProcesses_; }
    void AddCookingProcess(std::shared_ptr<CookingVolume::CookingProcess> process);
    // Removes the first entry of `process`, if any.
    void RemoveCookingProcess(const std::shared_ptr<CookingVolume::CookingProcess>& process);
    // Cancels each of its processes once, in whatever volume, and forgets them.
    void CancelCookingProcesses();

    // Turns this ingredient into `newSO` and returns what now stands for it. With the same mesh it
    // is recoloured in place (and, with `output`, moved there and unsnapped); otherwise it is
    // replaced by a fresh copy of the new kind's template, at `output` or, without one, where this
    // ingredient is.
    Ingredient& SwapIngredientSO(const std::shared_ptr<IngredientSO>& newSO,
                                 engine::Transform* output);

    const IngredientSO* ingredientKind() const override { return ingredientSo.get(); }

    // Being destroyed is leaving for good: the processes it is in end as cancelled.
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    float timeInCookingProcess_ = 0.0f;
    ProcessList cookingProcesses_;
};
