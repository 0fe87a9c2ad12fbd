/*
 * Sets a plate's temperature by hand, runs frames and compares the smoke object's active state
 * with the plate's own particlesEnabled flag. The two can differ, because the surface touches the
 * smoke only when its flag changes.
 */
#include "game/cooking/HeatingSurface.h"

#include <gtest/gtest.h>

#include <limits>

#include "HeatFixture.h"

using cooking_test::Stove;

TEST(HeatingSurface, SmokeFollowsTheThresholdStrictly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float temperature;
        bool smoke;
    };
    // Starts hot with the smoke on; the threshold itself and NaN change nothing.
    const Step steps[] = {{200.0f, true}, {149.0f, false}, {150.0f, false}, {nan, false},
                          {151.0f, true}, {150.0f, true},  {nan, true},     {149.0f, false}};
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    // Replaces the 1000 degrees the plate is built with, which these temperatures would not reach.
    plate.minSmokeTemperature = 150.0f;
    auto& smoke = plate.smokeParticles->gameObject();
    // Order matters: 150 and NaN keep the state left by the step before, so each is tried once
    // with the smoke off and once with it on.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.temperature);
        plate.temperature = s.temperature;
        stove.Frame();
        EXPECT_EQ(smoke.activeSelf(), s.smoke);
        EXPECT_EQ(plate.particlesEnabled(), s.smoke);
    }
}

TEST(HeatingSurface, ColdSurfaceSwitchesItsSmokeOffInItsFirstFrame) {
    Stove stove;
    auto& plate = stove.Plate(20.0f);
    plate.minSmokeTemperature = 150.0f;
    EXPECT_TRUE(plate.particlesEnabled());
    EXPECT_TRUE(plate.smokeParticles->gameObject().activeSelf());
    stove.Frame();
    EXPECT_FALSE(plate.particlesEnabled());
    EXPECT_FALSE(plate.smokeParticles->gameObject().activeSelf());
}

TEST(HeatingSurface, HotSurfaceLeavesTheSmokeAsTheSceneSetIt) {
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    plate.minSmokeTemperature = 150.0f;
    plate.smokeParticles->gameObject().SetActive(false);
    stove.Frame(3);
    // The flag starts true, so a hot plate sees no change and does not reactivate the smoke.
    EXPECT_TRUE(plate.particlesEnabled());
    EXPECT_FALSE(plate.smokeParticles->gameObject().activeSelf());
}
