/*
 * Makes its own list the engine's wanted ingredients by sharing the pointer, then destroys itself.
 */
#include "game/orders/SetGoalRecipe.h"

#include "engine/core/GameObject.h"

void SetGoalRecipe::UpdateFoodHole() {
    FoodHole::WantedIngredientsIn(gameObject().engine()) = wantedIngredients.shared();
    engine::Object::Destroy(*this);
}

void SetGoalRecipe::Fields(engine::FieldVisitor& visit) {
    visit("wantedIngredients", wantedIngredients);
}
