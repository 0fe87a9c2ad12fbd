#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/ElevatorManager.h"

class InteractBaseModule;

// Sits on the trigger volume inside the elevator. Loose interactive objects that come in are
// filed under the state current at that moment; at every door close the objects of the old state
// go off and those of the new state come on, so what was left inside travels with its goods.
class ElevatorInteractableStasis : public engine::Component {
public:
    // The objects filed under one state, each standing for the object its module sits on.
    struct InteractbaseModules {
        std::vector<engine::Ref<InteractBaseModule>> interactBaseModules;  // in order of filing

        void RemapReferences(const engine::ObjectRemap& remap);
        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    engine::Ref<ElevatorManager> elevatorManager;
    // Indexed by the state's value.
    std::vector<InteractbaseModules> interactBaseModules =
        std::vector<InteractbaseModules>(static_cast<std::size_t>(ElevatorManager::State::COUNT));

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    void OnDoorClosed(ElevatorManager::State newState, ElevatorManager::State oldState);
    // The list of `state`, or none for a value the array holds no entry for.
    std::vector<engine::Ref<InteractBaseModule>>* ListOf(ElevatorManager::State state);
};
