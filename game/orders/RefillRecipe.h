#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/events/Subscription.h"

class LinearGrabModule;

// The recipe-card dispenser: a slider handle and a tray (its own transform). A refill permits
// the next card; the other participant asks for one remotely, and editor event lists may too.
class RefillRecipe : public engine::Component {
public:
    // The cards that can be dispensed at one progress stage.
    struct Recipes {
        std::vector<engine::Ref<engine::GameObject>> recipes;

        void RemapReferences(const engine::ObjectRemap& remap);
        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    // Editor fields. In the editor under "Recipes to select from if refill is enabled:": entry k
    // holds the cards of stage k. Under "Permanent events & References:" the rest.
    std::vector<Recipes> stages;
    bool refillEnabled = false;  // a card may be dispensed; also changed at run time
    engine::Ref<LinearGrabModule>
        linearGrabModule;  // the handle; its object carries a MirrorProgressToMovement
    engine::EventList<> onRefill;
    engine::EventList<> onTakeRecipe;

    // Permits the next card and rearms the handle's one-way follower.
    void Refill();

    // Subscribes the handle handler: a held handle at or near its rest position dispenses a
    // card of the current stage into the empty tray when a refill is permitted.
    void Awake() override;
    // The tray emptied: the card has been taken.
    void OnTransformChildrenChanged() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    void OnHandleProgress(float progress);
    // Rearms the handle's one-way follower.
    void ResetFollower();

    engine::Subscription handleSubscription_;
};
