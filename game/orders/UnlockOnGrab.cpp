/*
 * Raises the current stage's event when the grabbed object is that stage's ingredient. Awake
 * subscribes to the grabbers, each grab is narrowed to its Ingredient component, and the stage is
 * looked up at that moment, so progress made since Awake counts. Entries are not used up: a
 * repeated grab in the same stage raises the event again.
 */
#include "game/orders/UnlockOnGrab.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

std::string UnlockOnGrab::OnGrab::Describe() const {
    return "OnGrab(" + engine::FieldTraits<std::shared_ptr<IngredientSO>>::Describe(ingredient) +
           ", " + engine::FieldTraits<engine::EventList<>>::Describe(grabEvent) + ")";
}

void UnlockOnGrab::OnGrab::Fields(engine::FieldVisitor& visit) {
    visit("ingredient", ingredient)("grabEvent", grabEvent);
}

void UnlockOnGrab::Awake() {
    for (Grabber* grabber : gameObject().engine().FindObjectsOfType<Grabber>()) {
        grabberSubscriptions_.push_back(
            grabber->onGrab.Subscribe([this](Grabbable& grabbed) { OnGrabGrabbable(grabbed); }));
    }
}

void UnlockOnGrab::OnGrabGrabbable(Grabbable& grabbable) {
    OnGrabIngredient(grabbable.GetComponent<Ingredient>());
}

void UnlockOnGrab::OnGrabIngredient(Ingredient* ingredient) {
    // A grabbed object without an Ingredient arrives here as null and must stop before
    // ingredientSo is read.
    if (!engine::Ref<Ingredient>(ingredient)) return;
    const std::int32_t stage = GameManager::instance()->unlockProgress->unlockProgress();
    // A stage beyond the list has no entry, so grabs then raise nothing.
    if (stage < 0 || static_cast<std::size_t>(stage) >= onGrab.size()) return;
    const OnGrab& entry = onGrab[static_cast<std::size_t>(stage)];
    // Kinds are told apart by their asset, never by name; no asset matches no kind.
    if (entry.ingredient && entry.ingredient == ingredient->ingredientSo) entry.grabEvent.Invoke();
}

void UnlockOnGrab::Fields(engine::FieldVisitor& visit) {
    visit("onGrab", onGrab);
}
