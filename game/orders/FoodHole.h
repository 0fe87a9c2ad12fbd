#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/kinds/IngredientSO.h"

class Ingredient;
class LinearGrabModule;
namespace engine {
class Engine;
}

// The delivery hatch's trigger volume. It lists the ingredients lying in it and, each time the
// door is slid back near its rest after having been opened, scores them against the order.
class FoodHole : public engine::Component {
public:
    using IngredientList = std::vector<std::shared_ptr<IngredientSO>>;

    // The order, one per engine and shared by every hatch in it. It is the very list a
    // SetGoalRecipe handed over, so later edits of that list are seen here; empty until then.
    // A facade onto the current engine's order (engine::EngineScope).
    static std::shared_ptr<IngredientList>& wantedIngredients();
    // The order of `engine`, for code that has its object at hand.
    static std::shared_ptr<IngredientList>& WantedIngredientsIn(engine::Engine& engine);

    // Editor fields.
    engine::Ref<LinearGrabModule> linearGrabModule;  // the door's slider; must be set
    engine::EventList<float> onCheckSuccess;         // the score quotient of every check

    // The ingredients in the hatch, in order of entry, once per collider that entered and has not
    // left. A destroyed object leaves through the trigger; an Ingredient destroyed on its own
    // keeps its entry, reading absent, until DestroyContent.
    const std::vector<engine::Ref<Ingredient>>& ingredients() const { return _ingredients; }
    // Armed: the next closing of the door runs a check.
    bool armed() const { return check; }

    // Scores the contents now. Destroyed entries count as absent: they are not delivered.
    void CheckSuccess();
    // Destroys every ingredient in the hatch and forgets them.
    void DestroyContent();
    // Progress of the door: 1 at rest, 0 at the far end.
    void DoorHandler(float progress);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    std::vector<engine::Ref<Ingredient>> _ingredients;
    bool check = false;
};
