/*
 * Checks that the static RenderSettings hold their ambient light across a tick, return to the
 * default on Reset() or with a new engine, and add no game object.
 */
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

using engine::RenderSettings;

TEST(RenderSettingsTest, AmbientLightIsSetAndRead) {
    engine::Engine engine;
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);
    RenderSettings::SetAmbientLight(glm::vec4(0.5f));
    EXPECT_EQ(RenderSettings::ambientLight(), glm::vec4(0.5f));
    engine.Tick(1.0f / 90);
    EXPECT_EQ(RenderSettings::ambientLight(), glm::vec4(0.5f));
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);
}

TEST(RenderSettingsTest, ANewEngineStartsFromTheDefaults) {
    {
        // The inner block destroys this engine before the second is built, so the black light set
        // here would show below if it outlived its engine.
        engine::Engine first;
        RenderSettings::SetAmbientLight(glm::vec4(0.0f));
    }
    engine::Engine second;
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);
}

TEST(RenderSettingsTest, SettingsAreNotASceneObject) {
    engine::Engine engine;
    RenderSettings::SetAmbientLight(glm::vec4(1.0f));
    EXPECT_TRUE(engine.AllGameObjects(true).empty());
}

}  // namespace
