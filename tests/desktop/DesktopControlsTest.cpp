#include "apps/desktop/sim/DesktopControls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "apps/desktop/sim/CameraView.h"
#include "engine/core/Engine.h"
#include "engine/xr/SimulatedXRInput.h"

namespace desktop {
namespace {

using engine::XRButton;
using engine::XRController;
using Hand = DesktopControls::Hand;
using Move = DesktopControls::Move;

constexpr float kFrame = 1.0f / 90.0f;
constexpr glm::ivec2 kViewport{800, 600};

class DesktopControlsTest : public ::testing::Test {
protected:
    DesktopControlsTest() : input(engine), controls(input) { controls.SetViewport(kViewport); }

    // One frame as the session runs it: the controls, then the engine.
    void Frame() {
        controls.Apply(kFrame);
        engine.Tick(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The head's eye in tracking space, as the window draws it.
    CameraView Eye() const {
        CameraView eye;
        eye.position = input.HeadPosition();
        eye.rotation = input.HeadRotation();
        eye.aspect = static_cast<float>(kViewport.x) / static_cast<float>(kViewport.y);
        eye.verticalFovDegrees = controls.settings().verticalFovDegrees;
        return eye;
    }
    float DepthOf(glm::vec3 point) const { return (Eye().ViewMatrix() * glm::vec4(point, 1)).z; }

    engine::Engine engine;
    engine::SimulatedXRInput input;
    DesktopControls controls;
};

TEST_F(DesktopControlsTest, TheGripClosesAndOpensGraduallyPastTheGrabAndReleaseThresholds) {
    const float perFrame = controls.settings().gripPerSecond * kFrame;
    controls.SetGripHeld(true);
    int framesToGrab = 0;
    while (input.GripAxis(XRController::RightTouch) < 0.55f) {
        Frame();
        ++framesToGrab;
        ASSERT_LT(framesToGrab, 200);
    }
    // Not at once: the grip passed through the values below the threshold first.
    EXPECT_EQ(framesToGrab, static_cast<int>(std::ceil(0.55f / perFrame - 1e-4f)));
    Frames(90);
    EXPECT_FLOAT_EQ(input.GripAxis(XRController::RightTouch), 1.0f);

    controls.SetGripHeld(false);
    Frames(static_cast<int>((1.0f - 0.5f) / perFrame));
    // Half open: below the grab threshold, but not yet at the release threshold.
    EXPECT_GT(input.GripAxis(XRController::RightTouch), 0.35f);
    EXPECT_LT(input.GripAxis(XRController::RightTouch), 0.55f);
    Frames(90);
    EXPECT_FLOAT_EQ(input.GripAxis(XRController::RightTouch), 0.0f);
    // The other hand was never squeezed.
    EXPECT_FLOAT_EQ(input.GripAxis(XRController::LeftTouch), 0.0f);
}

TEST_F(DesktopControlsTest, TheOtherHandKeepsItsGripWhenTheSelectionChanges) {
    controls.SetGripHeld(true);
    Frames(60);
    controls.SetGripHeld(false);
    controls.SelectOtherHand();
    EXPECT_EQ(controls.selectedHand(), Hand::Left);
    EXPECT_EQ(input.activeController(), XRController::LeftTouch);
    Frames(30);
    EXPECT_FLOAT_EQ(input.GripAxis(XRController::RightTouch), 1.0f);
    controls.SetGripHeld(true);
    Frames(10);
    EXPECT_NEAR(input.GripAxis(XRController::LeftTouch), 10 * 2.0f * kFrame, 1e-4f);
    controls.SelectOtherHand();
    EXPECT_EQ(controls.selectedHand(), Hand::Right);
    EXPECT_EQ(input.activeController(), XRController::RightTouch);
}

TEST_F(DesktopControlsTest, TheSelectedHandSitsUnderTheCursorAtItsDepth) {
    for (glm::vec2 pixel : {glm::vec2(100, 80), glm::vec2(400, 300), glm::vec2(700, 550)}) {
        controls.CursorMoved(pixel);
        Frame();
        const glm::vec3 hand = input.LocalPosition(XRController::RightTouch);
        const auto shown = Eye().Project(hand, kViewport);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->x, pixel.x, 0.05f);
        EXPECT_NEAR(shown->y, pixel.y, 0.05f);
        EXPECT_NEAR(DepthOf(hand), 0.45f, 1e-4f);
    }
    // The wheel moves it along the same ray, within the allowed depths.
    controls.Scrolled(3.0f);
    Frame();
    glm::vec3 hand = input.LocalPosition(XRController::RightTouch);
    EXPECT_NEAR(DepthOf(hand), 0.45f + 3 * 0.05f, 1e-4f);
    const auto shown = Eye().Project(hand, kViewport);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->x, 700.0f, 0.05f);
    controls.Scrolled(-100.0f);
    Frame();
    EXPECT_NEAR(DepthOf(input.LocalPosition(XRController::RightTouch)),
                controls.settings().minDepth, 1e-4f);
    // The left hand stayed where it was held.
    EXPECT_EQ(controls.handOffset(Hand::Left), glm::vec3(-0.2f, -0.25f, 0.45f));
}

TEST_F(DesktopControlsTest, AHandMovedBetweenFramesHasTheVelocityOfThatMove) {
    controls.CursorMoved({400, 300});
    Frame();
    const glm::vec3 before = input.LocalPosition(XRController::RightTouch);
    controls.CursorMoved({500, 300});
    Frame();
    const glm::vec3 after = input.LocalPosition(XRController::RightTouch);
    const glm::vec3 velocity = input.LocalVelocity(XRController::RightTouch);
    EXPECT_GT(glm::length(after - before), 0.01f);
    EXPECT_NEAR(glm::length(velocity - (after - before) / kFrame), 0.0f, 1e-3f);
    Frame();
    EXPECT_NEAR(glm::length(input.LocalVelocity(XRController::RightTouch)), 0.0f, 1e-5f);
}

TEST_F(DesktopControlsTest, LookingTurnsTheHeadAndTheCursorNoLongerMovesTheHand) {
    controls.CursorMoved({400, 300});
    Frame();
    const glm::vec3 offset = controls.handOffset(Hand::Right);
    controls.SetLooking(true);
    controls.CursorMoved({400 + 450, 300});  // 90 degrees at 0.2 degrees a pixel
    Frame();
    const glm::vec3 forward = input.HeadRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, std::cos(glm::radians(30.0f)), 1e-4f);  // now facing +X, pitched down
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    EXPECT_EQ(controls.handOffset(Hand::Right), offset);
    // Pitch stops short of straight down.
    controls.CursorMoved({850, 300 + 10000});
    Frame();
    EXPECT_GT((input.HeadRotation() * glm::vec3(0, 0, 1)).x, 0.0f);
    controls.SetLooking(false);
}

TEST_F(DesktopControlsTest, WalkingFollowsWhereTheHeadFacesOnTheLevel) {
    Frame();
    const glm::vec3 start = input.HeadPosition();
    controls.SetMoving(Move::Forward, true);
    Frames(90);
    controls.SetMoving(Move::Forward, false);
    glm::vec3 moved = input.HeadPosition() - start;
    // The head is pitched down, yet it walks level: 1.5 m/s for a second.
    EXPECT_NEAR(moved.z, 1.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
    controls.SetLooking(true);
    controls.CursorMoved({0, 0});
    controls.CursorMoved({450, 0});
    controls.SetLooking(false);
    const glm::vec3 turned = input.HeadPosition();
    controls.SetMoving(Move::Left, true);
    Frames(45);
    controls.SetMoving(Move::Left, false);
    moved = input.HeadPosition() - turned;
    // Facing +X, left is +Z.
    EXPECT_NEAR(moved.z, 0.75f, 1e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    // The hands come along.
    EXPECT_NEAR(glm::length(input.LocalPosition(XRController::LeftTouch) - input.HeadPosition()),
                glm::length(controls.handOffset(Hand::Left)), 1e-4f);
}

TEST_F(DesktopControlsTest, TheThumbstickAndDebugKeysPressButtonsOfTheSelectedHand) {
    controls.SetThumbstickPressed(true);
    Frame();
    // The right hand's stick shows on the touch controller and the hand-tracking one.
    EXPECT_TRUE(input.GetDown(XRButton::PrimaryThumbstick, XRController::RightTouch));
    EXPECT_TRUE(input.GetDown(XRButton::PrimaryThumbstick, XRController::RightHand));
    EXPECT_FALSE(input.Get(XRButton::PrimaryThumbstick, XRController::LeftTouch));
    Frame();
    EXPECT_FALSE(input.GetDown(XRButton::PrimaryThumbstick, XRController::RightTouch));
    EXPECT_TRUE(input.Get(XRButton::PrimaryThumbstick, XRController::RightTouch));
    controls.SetThumbstickPressed(false);
    Frame();
    EXPECT_TRUE(input.GetUp(XRButton::PrimaryThumbstick, XRController::RightTouch));
    EXPECT_TRUE(input.GetUp(XRButton::PrimaryThumbstick, XRController::RightHand));

    // The debug button goes to the active controller, which follows the selection; a button
    // held across a change of hand comes up where it went down.
    controls.SelectOtherHand();
    controls.SetDebugButtonPressed(true);
    Frame();
    EXPECT_TRUE(input.GetDown(XRButton::One, XRController::Active));
    EXPECT_TRUE(input.Get(XRButton::One, XRController::LeftTouch));
    controls.SelectOtherHand();
    controls.SetDebugButtonPressed(false);
    Frame();
    EXPECT_TRUE(input.GetUp(XRButton::One, XRController::LeftTouch));
    EXPECT_FALSE(input.Get(XRButton::One, XRController::RightTouch));
}

}  // namespace
}  // namespace desktop
