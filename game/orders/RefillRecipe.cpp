/*
 * Dispenses one random card of the current stage when a refill is permitted and the handle reports
 * rest over an empty tray. Refill grants the permission, OnHandleProgress spends it, and
 * OnTransformChildrenChanged reports the card's removal. The tray is this component's own
 * transform, so any child of it counts as a card.
 */
#include "game/orders/RefillRecipe.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/platform/Random.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

namespace {

// The single-precision value nearest to 0.9: a handle at or beyond it is at rest.
constexpr float kAtRest = 0.9f;

}  // namespace

void RefillRecipe::Recipes::RemapReferences(const engine::ObjectRemap& remap) {
    engine::FieldTraits<std::vector<engine::Ref<engine::GameObject>>>::Remap(recipes, remap);
}

std::string RefillRecipe::Recipes::Describe() const {
    return "Recipes(" +
           engine::FieldTraits<std::vector<engine::Ref<engine::GameObject>>>::Describe(recipes) +
           ")";
}

void RefillRecipe::Recipes::Fields(engine::FieldVisitor& visit) {
    visit("recipes", recipes);
}

void RefillRecipe::Awake() {
    handleSubscription_ = linearGrabModule->progressHandler.Subscribe(
        [this](float progress) { OnHandleProgress(progress); });
}

void RefillRecipe::OnHandleProgress(float progress) {
    if (!refillEnabled) return;
    // Written as "below" so that a progress that is not a number goes on, as 0.9 itself does.
    if (progress < kAtRest) return;
    if (transform().childCount() > 0) return;  // a card is still in the tray
    // Done before the stage and card checks, so the follower is reset even when nothing can be
    // dispensed.
    ResetFollower();
    const std::int32_t stage = GameManager::instance()->unlockProgress->unlockProgress();
    // The sign is tested first, as a negative stage cast to size_t would become a huge index.
    if (stage < 0 || static_cast<std::size_t>(stage) >= stages.size()) return;
    const auto& cards = stages[static_cast<std::size_t>(stage)].recipes;
    // Without a card the permission stays for a later stage.
    if (cards.empty()) return;
    // The result indexes cards directly, so the upper bound has to be exclusive: three cards need
    // 0 to 2.
    const int pick = engine::Random::Range(0, static_cast<int>(cards.size()));
    const engine::Transform& tray = transform();
    engine::Object::Instantiate(*cards[static_cast<std::size_t>(pick)], tray.position(),
                                tray.rotation(), &transform());
    // Spent only once the card exists, so an exception above leaves the permission in place.
    refillEnabled = false;
}

void RefillRecipe::OnTransformChildrenChanged() {
    // Adding a card changes the children as well; the zero test keeps that from being reported as
    // a take.
    if (transform().childCount() == 0) onTakeRecipe.Invoke();
}

void RefillRecipe::ResetFollower() {
    auto* follower = linearGrabModule->GetComponent<MirrorProgressToMovement>();
    if (!follower)
        throw engine::MissingReferenceError(
            "The handle of RefillRecipe has no MirrorProgressToMovement");
    follower->SetInternalProgress(0.0f);
}

void RefillRecipe::Refill() {
    engine::Log::Info("Refill", this);
    // Set before ResetFollower, which throws when the handle has no follower. The permission then
    // stands, but onRefill is not raised.
    refillEnabled = true;
    ResetFollower();
    onRefill.Invoke();
}

void RefillRecipe::Fields(engine::FieldVisitor& visit) {
    visit("stages", stages)("refillEnabled", refillEnabled)("linearGrabModule", linearGrabModule)(
        "onRefill", onRefill)("onTakeRecipe", onTakeRecipe);
}
