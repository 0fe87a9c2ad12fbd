#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/events/Subscription.h"

class Grabbable;
class Ingredient;
class IngredientSO;

// Lets grabbing one kind of ingredient at one stage raise an event, typically one that advances
// the stage. Only the current stage's entry is consulted.
class UnlockOnGrab : public engine::Component {
public:
    struct OnGrab {
        std::shared_ptr<IngredientSO> ingredient;
        engine::EventList<> grabEvent;

        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    // Editor field: entry k is the kind and the event of stage k.
    std::vector<OnGrab> onGrab;

    // Subscribes to the grabbers present and active now; grabbers made later are not covered.
    void Awake() override;

    void OnGrabGrabbable(Grabbable& grabbable);
    void OnGrabIngredient(Ingredient* ingredient);

    void Fields(engine::FieldVisitor& visit) override;

private:
    std::vector<engine::Subscription> grabberSubscriptions_;
};
