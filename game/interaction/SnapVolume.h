#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/kinds/IngredientSO.h"

class ModularInteract;

// A trigger volume that holds free ModularInteracts in place: a snapped object is registered,
// optionally made kinematic and moved to the volume's pose, and parented to the volume. Grabbing
// it takes it out again (a forced unsnap).
class SnapVolume : public engine::Component {
public:
    // Editor fields.
    std::int32_t maxSnappedObjects = 1;
    bool snapPosition = false;
    bool snapRotation = false;
    bool setKinematic = true;
    bool ingredientsOnly = true;  // react only to objects carrying an ingredient
    // Consulted only when an object leaves through the trigger, never on entry.
    std::vector<std::shared_ptr<IngredientSO>> ingredientWhitelist;
    std::vector<std::shared_ptr<IngredientSO>> ingredientBlacklist;

    engine::EventList<> onSnap;    // after each snap attempt from the trigger, even a refused one
    engine::EventList<> onUnsnap;  // after an object was removed

    // The snapped objects in order of snapping.
    const std::vector<engine::Ref<ModularInteract>>& snappedObjects() const {
        return snappedObjects_;
    }

    // Checks neither allowSnap nor the grab state, and raises no event.
    void SnapObject(ModularInteract& modularInteract);
    // Unforced, a free object with a kinematic body stays ("Should cancel").
    void UnsnapObject(ModularInteract& modularInteract, bool force);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    std::vector<engine::Ref<ModularInteract>> snappedObjects_;
};
