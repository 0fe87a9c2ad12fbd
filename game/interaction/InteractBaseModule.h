#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/interaction/ModularInteract.h"

// Base of the interaction modules. A module finds the ModularInteract on its own object at
// creation and subscribes to its hooks in its own Start, after every creation step has run;
// it never unsubscribes.
class InteractBaseModule : public engine::Component {
public:
    // The ModularInteract on this module's object, from the creation step; absent when none.
    const engine::Ref<ModularInteract>& modularInteract() const { return modularInteract_; }

    void Awake() override;

private:
    engine::Ref<ModularInteract> modularInteract_;
};
