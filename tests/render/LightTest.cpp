/*
 * Checks that a cloned Light carries the settings of its original, using values unlike those a new
 * light starts with where the test reads them first.
 */
#include "engine/render/Light.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

using engine::Light;

TEST(LightTest, InstantiateCopiesSettings) {
    engine::Engine engine;
    auto& light = engine::SceneBatch(engine).Object("lamp").Add<Light>();
    engine::GameObject& lamp = light.gameObject();
    EXPECT_EQ(light.color(), glm::vec4(1.0f));
    light.SetType(Light::Type::Spot);
    // Four equal components, so the copy can be compared with glm::vec4(0.3f), which fills every
    // component.
    light.SetColor({0.3f, 0.3f, 0.3f, 0.3f});
    light.SetIntensity(2.5f);
    light.SetRange(4.0f);
    light.SetEnabled(false);

    auto* copy = engine::Object::Instantiate(lamp).GetComponent<Light>();
    // Stops the test here on null, since each later check dereferences the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), Light::Type::Spot);
    EXPECT_EQ(copy->color(), glm::vec4(0.3f));
    EXPECT_FLOAT_EQ(copy->intensity(), 2.5f);
    EXPECT_FLOAT_EQ(copy->range(), 4.0f);
    EXPECT_FALSE(copy->enabled());
}

}  // namespace
