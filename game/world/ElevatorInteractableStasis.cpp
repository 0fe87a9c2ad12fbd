/*
 * Keeps one list of modules per elevator state and switches their objects off and on as the door
 * closes. Trigger entries and exits edit the list of the manager's current state, while the
 * door-closed event walks the old and new lists without changing them. GetState already returns
 * the target while a door sequence runs, so an object entering before the door has closed is filed
 * under the new state.
 */
#include "game/world/ElevatorInteractableStasis.h"

#include <algorithm>

#include "engine/core/FieldTraits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/InteractBaseModule.h"

using State = ElevatorManager::State;
using ModuleList = std::vector<engine::Ref<InteractBaseModule>>;

// The struct is no component, so it hands its list to the engine's field traits, here for
// remapping and below for the text form.
void ElevatorInteractableStasis::InteractbaseModules::RemapReferences(
    const engine::ObjectRemap& remap) {
    engine::FieldTraits<ModuleList>::Remap(interactBaseModules, remap);
}

std::string ElevatorInteractableStasis::InteractbaseModules::Describe() const {
    return "InteractbaseModules(" + engine::FieldTraits<ModuleList>::Describe(interactBaseModules) +
           ")";
}

void ElevatorInteractableStasis::InteractbaseModules::Fields(engine::FieldVisitor& visit) {
    visit("interactBaseModules", interactBaseModules);
}

void ElevatorInteractableStasis::Awake() {
    // Never removed; the handler does nothing once this component is gone.
    const engine::Ref<ElevatorInteractableStasis> self(this);
    elevatorManager->onDoorClosed += [self](State newState, State oldState) {
        if (self) self->OnDoorClosed(newState, oldState);
    };
}

ModuleList* ElevatorInteractableStasis::ListOf(State state) {
    const auto index = static_cast<std::int64_t>(state);
    // SetState takes any value, so both ends are checked: with the default three entries, 3 or -1
    // gives null and the callers skip that list.
    if (index < 0 || index >= static_cast<std::int64_t>(interactBaseModules.size())) return nullptr;
    return &interactBaseModules[static_cast<std::size_t>(index)].interactBaseModules;
}

void ElevatorInteractableStasis::OnDoorClosed(State newState, State oldState) {
    // Copies: switching objects must not disturb the walk, and the lists stay as they are.
    if (ModuleList* old = ListOf(oldState)) {
        const ModuleList off = *old;
        for (const auto& module : off)
            if (module) module->gameObject().SetActive(false);
    }
    // Switching on comes second, so a module filed in both lists, or a switch to the same state,
    // ends with the object active.
    if (ModuleList* now = ListOf(newState)) {
        const ModuleList on = *now;
        for (const auto& module : on)
            if (module) module->gameObject().SetActive(true);
    }
}

void ElevatorInteractableStasis::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    auto* module = object.GetComponent<InteractBaseModule>();
    if (!module) return;
    if (object.transform().parent()) return;  // held by a snap volume, say
    auto* body = object.GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic()) return;  // held by a hand, say
    ModuleList* list = ListOf(elevatorManager->GetState());
    if (!list) return;
    const engine::Ref<InteractBaseModule> entry(module);
    // A module switched back on inside the volume may enter again while still listed; the search
    // keeps it from being filed twice.
    if (std::find(list->begin(), list->end(), entry) == list->end()) list->push_back(entry);
}

void ElevatorInteractableStasis::OnTriggerExit(engine::Collider& other) {
    auto* module = other.gameObject().GetComponent<InteractBaseModule>();
    // One the stasis switched off keeps its place, although the engine reports it leaving.
    if (!module || !module->gameObject().activeSelf()) return;
    ModuleList* list = ListOf(elevatorManager->GetState());
    if (!list) return;
    const engine::Ref<InteractBaseModule> entry(module);
    // The remaining entries keep their order, and a module that is not in this list leaves it
    // unchanged.
    list->erase(std::remove(list->begin(), list->end(), entry), list->end());
}

void ElevatorInteractableStasis::Fields(engine::FieldVisitor& visit) {
    visit("elevatorManager", elevatorManager)("interactBaseModules", interactBaseModules);
}
