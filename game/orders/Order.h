#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/kinds/IngredientSO.h"

// A delivery order, a data asset: the kinds the hatch is to receive, as a SetGoalRecipe hands
// them over. Content files name orders by id; the goal takes a copy of the kinds.
class Order {
public:
    std::string name;
    std::vector<std::shared_ptr<IngredientSO>> ingredients;
};
