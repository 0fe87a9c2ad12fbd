#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/orders/FoodHole.h"
#include "game/orders/SetGoalRecipe.h"
#include "tests/cooking/KitchenParts.h"
#include "tests/interaction/SimulatedHand.h"
#include "tests/support/LoggedEngine.h"
#include "tests/support/SceneObjects.h"

// A delivery hatch with its sliding door, a hand at the door, and helpers to order and to put
// food in, for the hatch's tests.
namespace hatch_test {

using grab_test::SimulatedHand;
using Kind = std::shared_ptr<IngredientSO>;

inline const glm::vec3 kHatch{0, 0, 0};
inline const glm::vec3 kDoor{5, 1, 0};  // the door slides 1 m along +z from here

inline std::string CheckLine(int wanted, int current, int score, bool perfect) {
    return "-------FoodHole------\r\n        Wanted: " + std::to_string(wanted) +
           "Current: " + std::to_string(current) + "Score: " + std::to_string(score) + "/" +
           std::to_string(wanted) + "Perfect: " + (perfect ? "True" : "False") +
           "--------------------";
}

// The order belongs to the fixture's engine, so every test starts without one.
class Hatch : public ::testing::Test, protected galley_test::LoggedEngine {
protected:
    // A 1 m trigger at kHatch with its FoodHole, and the door's slider at kDoor.
    void Build() {
        engine::SceneBatch scene(engine);
        auto doorObject = scene.Object("door").Position(kDoor);
        grab_test::AddGrabbableBox(doorObject, {0.2f, 0.2f, 0.2f});
        door = &doorObject.Add<LinearGrabModule>([](LinearGrabModule& slider) {
            slider._movementConstraint = {0, 0, 1};
        });
        auto hatch = scene.Object("hatch").Position(kHatch);
        galley_test::AddBox(hatch, {1, 1, 1}, true);
        hole = &hatch.Add<FoodHole>([this](FoodHole& foodHole) {
            foodHole.linearGrabModule = engine::Ref<LinearGrabModule>(door);
            foodHole.onCheckSuccess.AddListener([this](float value) { results.push_back(value); });
        });
    }

    // An ingredient of `kind` at `position`: one box, or two side by side on the same object.
    Ingredient& Food(const Kind& kind, glm::vec3 position = kHatch, bool twoColliders = false) {
        return cooking_test::MakeIngredient(engine, kind, position, twoColliders);
    }

    void Order(const std::vector<Kind>& kinds) {
        engine::SceneBatch scene(engine);
        auto& goal = scene.Object("goal").Add<SetGoalRecipe>(
            [&](SetGoalRecipe& order) { *order.wantedIngredients = kinds; });
        scene.Commit();
        goal.UpdateFoodHole();
    }

    // Takes the door at its rest, so the hand can then slide it.
    void TakeDoor() {
        hand.Settle();
        hand.Squeeze();
        ASSERT_EQ(hand.held(), door->modularInteract().get());
    }
    // The hand slides the door to `progress` (1 at rest, 0 fully open).
    void DoorTo(float progress) { hand.MoveAndStep(kDoor + glm::vec3(0, 0, 1.0f - progress)); }
    void OpenAndClose() {
        DoorTo(0.5f);
        DoorTo(1.0f);
    }

    std::vector<std::string> CheckLines() const {
        std::vector<std::string> out;
        for (const std::string& t : log.texts()) {
            if (t.rfind("-------FoodHole------", 0) == 0) out.push_back(t);
        }
        return out;
    }

    SimulatedHand hand{engine, kDoor};
    LinearGrabModule* door = nullptr;
    FoodHole* hole = nullptr;
    std::vector<float> results;
    Kind a = std::make_shared<IngredientSO>("A");
    Kind b = std::make_shared<IngredientSO>("B");
    Kind c = std::make_shared<IngredientSO>("C");
};

}  // namespace hatch_test
