#include "game/orders/SetGoalRecipe.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/events/EventList.h"
#include "tests/orders/HatchRig.h"

using engine::GameObject;
using namespace hatch_test;

namespace {

TEST_F(Hatch, TheOrderIsTheGoalsOwnListSoLaterEditsAreSeen) {
    Build();
    GameObject& go = engine.CreateGameObject("goal");
    auto& goal = go.AddComponent<SetGoalRecipe>();
    *goal.wantedIngredients = {a};
    goal.UpdateFoodHole();
    EXPECT_EQ(FoodHole::wantedIngredients.get(), goal.wantedIngredients.get());
    goal.wantedIngredients->push_back(b);
    Food(a, {-0.2f, 0, 0});
    Food(b, {0.2f, 0, 0});
    TakeDoor();
    OpenAndClose();
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(2, 2, 2, true)}));
}

TEST_F(Hatch, SetGoalRecipeRemovesItselfSoASecondCallDoesNothing) {
    Build();
    GameObject& first = engine.CreateGameObject("firstGoal");
    auto& goal = first.AddComponent<SetGoalRecipe>();
    *goal.wantedIngredients = {a};
    engine::EventList<> onStage;
    onStage.AddListener(goal, &SetGoalRecipe::UpdateFoodHole);
    onStage.Invoke();
    const auto setByFirst = FoodHole::wantedIngredients;
    ASSERT_TRUE(setByFirst);
    hand.Step();
    EXPECT_EQ(first.GetComponent<SetGoalRecipe>(), nullptr);

    Order({b, c});
    onStage.Invoke();
    ASSERT_TRUE(FoodHole::wantedIngredients);
    EXPECT_EQ(*FoodHole::wantedIngredients, (std::vector<Kind>{b, c}));
    EXPECT_EQ(*setByFirst, (std::vector<Kind>{a}));  // outlives the component that held it
}

}  // namespace
