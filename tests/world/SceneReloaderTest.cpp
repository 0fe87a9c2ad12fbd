/*
 * Presses simulated controller buttons and counts how often the Kitchen scene's builder runs, to
 * show which press reloads the active scene and how often. Reloadable loads Kitchen and ticks one
 * frame, so the tests begin with a count of 1. A reload runs the builder again, which also points
 * reloader at the new scene's component.
 */
#include "game/world/SceneReloader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/xr/SimulatedXRInput.h"

namespace {

using engine::XRButton;
using engine::XRController;

struct Reloadable {
    Reloadable() {
        // The empty Menu takes index 0, so a reload that fell back to the first scene could not
        // pass for a reload of Kitchen.
        engine.scenes().Register("Menu", 0, [](engine::Engine&, engine::Scene&) {});
        engine.scenes().Register("Kitchen", 3, [this](engine::Engine& e, engine::Scene&) {
            ++kitchenLoads;
            reloader = engine::SceneBatch(e).Object("Reloader").Add<SceneReloader>();
        });
        engine.scenes().LoadScene("Kitchen");
        engine.Tick(kFrame);
    }
    static constexpr float kFrame = 0.02f;
    engine::Engine engine;
    // Declared after the engine because its initializer uses it: members are built in the order
    // they are declared.
    engine::SimulatedXRInput input{engine};
    engine::Ref<SceneReloader> reloader;
    int kitchenLoads = 0;
};

TEST(SceneReloader, TheRightHandsThumbstickPressReloadsTheActiveSceneOnceWhileHeld) {
    Reloadable r;
    // Kept separately, because the reload overwrites r.reloader with the new component.
    const engine::Ref<SceneReloader> first = r.reloader;
    r.input.Press(XRButton::PrimaryThumbstick, XRController::RightHand);
    r.engine.Tick(Reloadable::kFrame);
    EXPECT_EQ(r.kitchenLoads, 2);
    EXPECT_EQ(r.engine.scenes().activeScene().buildIndex(), 3);
    EXPECT_FALSE(first);  // the old scene's objects went at the end of that frame
    EXPECT_TRUE(r.reloader);
    r.engine.RunFor(1.0f, Reloadable::kFrame);  // held: no second reload
    EXPECT_EQ(r.kitchenLoads, 2);
    r.input.Release(XRButton::PrimaryThumbstick, XRController::RightHand);
    // This frame sees the button up, so the following press counts as a new one.
    r.engine.Tick(Reloadable::kFrame);
    r.input.Press(XRButton::PrimaryThumbstick, XRController::RightHand);
    r.engine.Tick(Reloadable::kFrame);
    EXPECT_EQ(r.kitchenLoads, 3);
}

struct OtherPress {
    const char* name;
    XRButton button;
    XRController controller;
};

class SceneReloaderIgnores : public testing::TestWithParam<OtherPress> {};

TEST_P(SceneReloaderIgnores, OtherButtonsAndControllers) {
    Reloadable r;
    // Makes the pressed controller the active one as well, so being in use is shown not to be
    // enough to trigger a reload.
    r.input.SetActiveController(GetParam().controller);
    r.input.Press(GetParam().button, GetParam().controller);
    r.engine.RunFor(0.5f, Reloadable::kFrame);
    // The one load is the one made by Reloadable itself.
    EXPECT_EQ(r.kitchenLoads, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SceneReloaderIgnores,
    testing::Values(
        OtherPress{"RightTouchThumbstick", XRButton::PrimaryThumbstick, XRController::RightTouch},
        OtherPress{"LeftTouchThumbstick", XRButton::PrimaryThumbstick, XRController::LeftTouch},
        OtherPress{"RightHandSecondaryThumbstick", XRButton::SecondaryThumbstick,
                   XRController::RightHand},
        OtherPress{"RightHandButtonOne", XRButton::One, XRController::RightHand}),
    [](const testing::TestParamInfo<OtherPress>& param) { return std::string(param.param.name); });

}  // namespace
