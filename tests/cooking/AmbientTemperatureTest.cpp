/*
 * Checks how a pot finds the room it settles to: the newest room in its own engine wins, and
 * without one the pot's step ends in a logged exception.
 */
#include "game/cooking/AmbientTemperature.h"

#include <gtest/gtest.h>

#include "HeatFixture.h"

using cooking_test::Stove;

TEST(AmbientTemperature, TheLastCreatedIsTheRoomForEveryPot) {
    Stove stove(20.0f);
    auto& pot = stove.Pot(5.0f);  // in the air, away from any plate
    stove.Frame();
    EXPECT_EQ(AmbientTemperature::ambientTemperature().get(), stove.ambient);
    engine::SceneBatch scene(stove.engine);
    auto& second =
        scene.Object("Second room").Add<AmbientTemperature>([](AmbientTemperature& room) {
            room.temperature = 50.0f;
        });
    scene.Commit();
    EXPECT_EQ(AmbientTemperature::ambientTemperature().get(), &second);
    // Fifteen seconds bring the pot within 0.01 of 50, which it could not reach while still
    // following the first room at 20.
    stove.RunFor(15.0f);
    EXPECT_NEAR(pot.temperature, 50.0f, 0.01f);
}

TEST(AmbientTemperature, PotWithoutARoomCannotRunItsStep) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::SceneBatch scene(engine);
    auto& pot = scene.Object("Pot").Add<VariableTemperature>(
        [](VariableTemperature& p) { p.temperature = 70.0f; });
    scene.Commit();
    engine.Run(2, 0.125f);
    EXPECT_FLOAT_EQ(pot.temperature, 70.0f);
    EXPECT_FALSE(log.texts(engine::LogType::Exception).empty());
}

TEST(AmbientTemperature, EachEngineHasItsOwnRoom) {
    // Two kitchens side by side: the room made last in one is not the room of the other's pots.
    Stove cold(20.0f);
    auto& coldPot = cold.Pot(5.0f);
    Stove warm(60.0f);
    auto& warmPot = warm.Pot(5.0f);
    // Warm's room is the newer one here, so a single newest room shared by all engines would fail
    // this line.
    EXPECT_EQ(AmbientTemperature::In(cold.engine).get(), cold.ambient);
    EXPECT_EQ(AmbientTemperature::In(warm.engine).get(), warm.ambient);
    // Each engine has its own clock, so running one leaves the other's pot where it was.
    cold.RunFor(15.0f);
    warm.RunFor(15.0f);
    EXPECT_NEAR(coldPot.temperature, 20.0f, 0.01f);
    EXPECT_NEAR(warmPot.temperature, 60.0f, 0.01f);
}
