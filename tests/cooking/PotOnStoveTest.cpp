// A cooking volume whose heat source is a pot standing on a hot plate: the plate's heat reaches
// the recipe only through the Bullet contact between plate and pot.

#include <gtest/gtest.h>

#include "CookingFixture.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/VariableTemperature.h"

using cooking_test::Kitchen;

TEST(PotOnStove, RecipeCompletesOneDurationAfterThePotWarmsIntoRange) {
    constexpr float kFrame = 1.0f / 64.0f;
    Kitchen k(kFrame);
    k.engine.CreateGameObject("Room").AddComponent<AmbientTemperature>().temperature = 20.0f;

    auto& plate = k.engine.CreateGameObject("Plate");
    plate.transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    plate.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.0f, 0.2f, 1.0f));
    auto& surface = plate.AddComponent<HeatingSurface>();
    surface.smokeParticles =
        engine::Ref<engine::ParticleSystem>(k.engine.CreateGameObject("Smoke").AddComponent<engine::ParticleSystem>());
    surface.minSmokeTemperature = 1000.0f;
    surface.temperature = 200.0f;

    auto& potObject = k.engine.CreateGameObject("Pot");
    potObject.transform().SetPosition(glm::vec3(5.0f, 0.195f, 0.0f));
    potObject.AddComponent<engine::Rigidbody>();
    potObject.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.8f, 0.2f, 0.8f));
    auto& pot = potObject.AddComponent<VariableTemperature>();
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
