/*
 * Checks how a goal component hands its ingredient list to the food hole as the current order. The
 * hand-over shares the list through a pointer, so later edits reach the order and the list
 * survives the component. A copied component, in contrast, gets a list of its own.
 */
#include "game/orders/SetGoalRecipe.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EventList.h"
#include "engine/core/FieldDump.h"
#include "tests/orders/HatchRig.h"

using engine::GameObject;
using namespace hatch_test;

namespace {

TEST_F(Hatch, TheOrderIsTheGoalsOwnListSoLaterEditsAreSeen) {
    Build();
    engine::SceneBatch scene(engine);
    auto& goal = scene.Object("goal").Add<SetGoalRecipe>(
        [&](SetGoalRecipe& g) { *g.wantedIngredients = {a}; });
    scene.Commit();
    goal.UpdateFoodHole();
    // Compares the pointers and not the contents, as an equal copy would miss the edit made next.
    EXPECT_EQ(FoodHole::wantedIngredients().get(), goal.wantedIngredients.get());
    goal.wantedIngredients->push_back(b);
    Food(a, {-0.2f, 0, 0});
    Food(b, {0.2f, 0, 0});
    TakeDoor();
    OpenAndClose();
    // Both kinds are counted, so the check used the B that was added after the hand-over.
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(2, 2, 2, true)}));
}

TEST_F(Hatch, SetGoalRecipeRemovesItselfSoASecondCallDoesNothing) {
    Build();
    engine::SceneBatch scene(engine);
    auto first = scene.Object("firstGoal");
    auto& goal = first.Add<SetGoalRecipe>([&](SetGoalRecipe& g) { *g.wantedIngredients = {a}; });
    scene.Commit();
    engine::EventList<> onStage;
    onStage.AddListener(goal, &SetGoalRecipe::UpdateFoodHole);
    onStage.Invoke();
    // This extra owner lets the test read the first list after the component has gone and the
    // order has been replaced.
    const auto setByFirst = FoodHole::wantedIngredients();
    ASSERT_TRUE(setByFirst);
    // The component removes itself when it is called, but it is looked for after a step has run.
    hand.Step();
    EXPECT_EQ(first.gameObject().GetComponent<SetGoalRecipe>(), nullptr);

    // A different order is set first, so a goal that still reacted would be caught putting {a}
    // back.
    Order({b, c});
    onStage.Invoke();
    ASSERT_TRUE(FoodHole::wantedIngredients());
    EXPECT_EQ(*FoodHole::wantedIngredients(), (std::vector<Kind>{b, c}));
    EXPECT_EQ(*setByFirst, (std::vector<Kind>{a}));  // outlives the component that held it
}

// A copied goal holds a list of its own: handing over the original's order and then editing the
// copy's list leaves the order as it was.
TEST_F(Hatch, ACopiedGoalHasItsOwnList) {
    engine::SceneBatch scene(engine);
    auto go = scene.Object("goal");
    auto& goal = go.Add<SetGoalRecipe>([&](SetGoalRecipe& g) { *g.wantedIngredients = {a}; });
    scene.Commit();
    GameObject& copy = engine::Object::Instantiate(go.gameObject());
    auto* copied = copy.GetComponent<SetGoalRecipe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied->wantedIngredients, (std::vector<Kind>{a}));
    EXPECT_NE(copied->wantedIngredients.get(), goal.wantedIngredients.get());
    goal.UpdateFoodHole();
    copied->wantedIngredients->push_back(b);
    // The B went into the copy's list, so neither the order nor the original may show it.
    EXPECT_EQ(*FoodHole::wantedIngredients(), (std::vector<Kind>{a}));
    EXPECT_EQ(*goal.wantedIngredients, (std::vector<Kind>{a}));
    // A dump shows the list by the names of its kinds.
    EXPECT_NE(engine::DumpFields(*copied).find("wantedIngredients = [A, B]"), std::string::npos)
        << engine::DumpFields(*copied);
}

}  // namespace
