// A cooking volume whose heat source is a pot standing on a hot plate: the plate's heat reaches
// the recipe only through the Bullet contact between plate and pot.

#include <gtest/gtest.h>

#include "CookingFixture.h"

using cooking_test::Kitchen;

TEST(PotOnStove, RecipeCompletesOneDurationAfterThePotWarmsIntoRange) {
    constexpr float kFrame = 1.0f / 64.0f;
    Kitchen k(kFrame);
    cooking_test::MakeRoom(k.engine, 20.0f);
    cooking_test::MakePlate(k.engine, 200.0f, 5.0f);
    auto& pot = cooking_test::MakePot(k.engine, 5.0f);
    k.volume->_temperature = engine::Ref<Temperature>(pot);

    auto a = k.Kind("A");
    auto cooked = k.Kind("Cooked");
    k.AddRecipe("Fry A", {a}, cooked, 1.0f, 100.0f, 150.0f);
    Ingredient& ingredient = k.Drop(a);

    // Out of range while the pot warms from the room's 20 towards (200 + 20) / 2: every check
    // restarts the timer.
    while (!(pot.temperature > 100.0f)) {
        ASSERT_LT(k.Now(), 10.0f) << "the pot never warmed up";
        ASSERT_EQ(pot.surfaces().size(), 1u);
        k.Frame();
        if (!(pot.temperature > 100.0f)) {
            EXPECT_FLOAT_EQ(ingredient.timeInCookingProcess(), k.Now());
        }
    }
    const float inRangeFrom = k.Now();
    EXPECT_GT(inRangeFrom, 2.0f);  // 20 + 90 (1 - e^-t) passes 100 after about 2.2 s
    k.RunUntil(inRangeFrom + 1.0f - kFrame);
    EXPECT_EQ(k.log.Count("Cooking Done"), 0);
    k.Frame();
    EXPECT_EQ(k.log.Count("Cooking Done"), 1);
    EXPECT_EQ(ingredient.ingredientSo, cooked);
    EXPECT_EQ(cooking_test::ExceptionCount(k.log), 0);
}
