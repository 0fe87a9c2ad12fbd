#include "game/orders/RefillRecipe.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/log/Log.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"

void RefillRecipe::Recipes::RemapReferences(const engine::ObjectRemap& remap) {
    engine::FieldTraits<std::vector<engine::Ref<engine::GameObject>>>::Remap(recipes, remap);
}

std::string RefillRecipe::Recipes::Describe() const {
    return "Recipes(" +
           engine::FieldTraits<std::vector<engine::Ref<engine::GameObject>>>::Describe(recipes) +
           ")";
}

void RefillRecipe::Refill() {
    engine::Log::Info("Refill", this);
    refillEnabled = true;
    auto* follower = linearGrabModule->GetComponent<MirrorProgressToMovement>();
    if (!follower)
        throw engine::MissingReferenceError(
            "The handle of RefillRecipe has no MirrorProgressToMovement");
    follower->SetInternalProgress(0.0f);
    onRefill.Invoke();
}

void RefillRecipe::Fields(engine::FieldVisitor& visit) {
    visit("stages", stages)("refillEnabled", refillEnabled)("linearGrabModule", linearGrabModule)(
        "onRefill", onRefill)("onTakeRecipe", onTakeRecipe);
}
