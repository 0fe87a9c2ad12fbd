/*
 * Sends brightness events from a scripted relay to the kitchen scene, ticks the engine until the
 * success line is logged, then compares the ambient light, the light's colour and the shade's
 * emission. The ambient light is read before anything is sent, so that a change can be told from a
 * value that was already there.
 */
#include "game/remote_control/LampController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/log/LogCapture.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/net/Eventually.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::ScriptedRelay;
using galley_test::TickUntil;
using protocol::NetValue;
using Lines = std::vector<std::string>;
using Values = std::vector<NetValue>;

TEST(LampController, ABrightnessSetsAmbientLightAndTheShadesOwnGlowInALaterFrame) {
    for (float brightness : {0.0f, 0.5f}) {
        SCOPED_TRACE(brightness);
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        const glm::vec4 ambientBefore = engine::RenderSettings::ambientLight();
        relay.Send("event_light_value", Values{NetValue(brightness)});
        ASSERT_TRUE(TickUntil(relay.scenes.engine,
                              [&] { return log.Contains("successfully set brightness"); }));
        // Had the ambient light already been at this brightness, the check below would hold
        // without the event having done anything.
        EXPECT_NE(ambientBefore, glm::vec4(brightness));
        EXPECT_EQ(engine::RenderSettings::ambientLight(), glm::vec4(brightness));
        EXPECT_EQ(relay.scenes.light->color(), glm::vec4(brightness));
        // Here the brightness goes into alpha alone: 0.5 gives (1, 1, 1, 0.5), while the ambient
        // light takes it in all four components.
        EXPECT_EQ(relay.scenes.shade->material()->GetColor("_EmissionColor"),
                  glm::vec4(1.0f, 1.0f, 1.0f, brightness));
        EXPECT_FALSE(relay.scenes.shadeAsset->HasProperty(
            "_EmissionColor"));  // the shared asset keeps its glow
    }
}

TEST(LampController, ABrightnessThatIsNoFloatIsLoggedAndChangesNothing) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    engine::LogCapture log(relay.scenes.engine.logSource());
    const glm::vec4 ambient = engine::RenderSettings::ambientLight();
    // An integer is not converted to a float, so this one fails like the empty list after it. The
    // valid 0.25 goes last, because its success line ends the wait.
    relay.Send("event_light_value", Values{NetValue(1)});
    relay.Send("event_light_value", Values{});
    relay.Send("event_light_value", Values{NetValue(0.25f)});
    ASSERT_TRUE(TickUntil(relay.scenes.engine,
                          [&] { return log.Contains("successfully set brightness"); }));
    // The two failures, in the main thread's log, before the third one's change.
    const Lines exceptions = log.texts(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("Int32, not Single"), std::string::npos) << exceptions[0];
    EXPECT_NE(exceptions[1].find("\"event_light_value\" without data"), std::string::npos)
        << exceptions[1];
    EXPECT_NE(ambient, glm::vec4(0.25f));
    EXPECT_EQ(engine::RenderSettings::ambientLight(), glm::vec4(0.25f));
}

}  // namespace
