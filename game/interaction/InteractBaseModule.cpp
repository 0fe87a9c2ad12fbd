/*
 * Caches the sibling ModularInteract at creation, ready for derived modules to subscribe to.
 */
#include "game/interaction/InteractBaseModule.h"

void InteractBaseModule::Awake() {
    modularInteract_ = engine::Ref<ModularInteract>(GetComponent<ModularInteract>());
}
