#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/interaction/ModularInteract.h"

// Base of the interaction modules. A module finds the ModularInteract on its own object at
// creation and subscribes to its hooks in its own Start, after every creation step has run;
// it never unsubscribes.
class InteractBaseModule : public engine::Component {
public:
    engine::Ref<ModularInteract> modularInteract;

    void Awake() override;
};
