#pragma once

#include <memory>
#include <vector>

#include "game/kinds/Recipe.h"

// The recipes one cooking volume can cook, a data asset. Volumes try them in this order.
class RecipeCollection {
public:
    std::vector<std::shared_ptr<Recipe>> recipes;
};
