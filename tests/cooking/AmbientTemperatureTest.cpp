#include "game/cooking/AmbientTemperature.h"

#include <gtest/gtest.h>

#include "HeatFixture.h"

using cooking_test::Stove;

TEST(AmbientTemperature, TheLastCreatedIsTheRoomForEveryPot) {
    Stove stove(20.0f);
    auto& pot = stove.Pot(5.0f);  // in the air, away from any plate
    stove.Frame();
    EXPECT_EQ(AmbientTemperature::ambientTemperature.get(), stove.ambient);
    auto& second = stove.engine.CreateGameObject("Second room").AddComponent<AmbientTemperature>();
    second.temperature = 50.0f;
    EXPECT_EQ(AmbientTemperature::ambientTemperature.get(), &second);
    stove.RunFor(15.0f);
    EXPECT_NEAR(pot.temperature, 50.0f, 0.01f);
}

TEST(AmbientTemperature, PotWithoutARoomCannotRunItsStep) {
    engine::Engine engine;
    engine::LogCapture log;
    auto& pot = engine.CreateGameObject("Pot").AddComponent<VariableTemperature>();
    pot.temperature = 70.0f;
    engine.Run(2, 0.125f);
    EXPECT_FLOAT_EQ(pot.temperature, 70.0f);
    EXPECT_FALSE(log.texts(engine::LogType::Exception).empty());
}
