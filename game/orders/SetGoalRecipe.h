#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/orders/FoodHole.h"

// Sets the order every hatch scores against, from an editor event list, once.
class SetGoalRecipe : public engine::Component {
public:
    // Editor field. Held by reference: the hatches see this very list, edits included.
    std::shared_ptr<FoodHole::IngredientList> wantedIngredients = std::make_shared<FoodHole::IngredientList>();

    // Hands this component's list to FoodHole, then removes the component at the end of the
    // frame so that a later call through the same event list does nothing.
    void UpdateFoodHole();

    void Fields(engine::FieldVisitor& visit) override;
};
