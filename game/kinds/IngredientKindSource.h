#pragma once

class IngredientSO;

// A component that stands for an ingredient of some kind. Interaction code (snap volume filters)
// finds it with GetComponent<IngredientKindSource>() and asks its kind, so it needs only the
// cooking data, not the cooking components; `Ingredient` implements it.
class IngredientKindSource {
public:
    virtual ~IngredientKindSource() = default;

    // The kind this object is now, or null when none is set.
    virtual const IngredientSO* ingredientKind() const = 0;
};
