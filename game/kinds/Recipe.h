#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/kinds/IngredientSO.h"

// What a cooking volume can make: the wanted kinds, the product and the heat it needs. A data
// asset. One listed kind makes a single-ingredient recipe (each matching ingredient cooks on its
// own); two or more, even of one kind, a multi-ingredient recipe (the whole content cooks at once).
class Recipe {
public:
    struct Conditions {
        // Seconds every ingredient must spend without interruption inside the heat range.
        float duration = 0.0f;
        // Both bounds are exclusive.
        float minHeat = 0.0f;
        float maxHeat = 0.0f;
    };

    Recipe() = default;
    explicit Recipe(std::string assetName) : name(std::move(assetName)) {}

    std::string name;
    // A kind may appear more than once. Older assets call this field "ingredients".
    std::vector<std::shared_ptr<IngredientSO>> ingredientSos;
    std::shared_ptr<IngredientSO> product;
    Conditions conditions;

    bool isSingleIngredient() const { return ingredientSos.size() == 1; }
};
