/*
 * Keeps a head pose, plus an offset in the head's frame and a grip for either hand, and turns them
 * into controller poses, velocities and grips. Cursor, scroll and movement events only change this
 * state; Apply then moves it on by one time step and writes it out. Button presses and the choice
 * of active controller skip that step and reach the input at once.
 */
#include "apps/desktop/sim/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "apps/desktop/sim/CameraView.h"
#include "engine/xr/SimulatedXRInput.h"

namespace desktop {

using engine::XRButton;
using engine::XRController;

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kRight{1, 0, 0};

// The angular velocity that turns `from` into `to` in `seconds`.
glm::vec3 AngularVelocity(glm::quat from, glm::quat to, float seconds) {
    // The turn that takes `from` to `to`, measured in the frame both are given in, so the
    // resulting velocity is in tracking space and not in the hand's own axes.
    glm::quat delta = to * glm::inverse(from);
    // A quaternion and its negative are the same rotation; the one with positive w describes the
    // shorter way round, at most 180 degrees.
    if (delta.w < 0.0f) delta = -delta;
    const float angle = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - delta.w * delta.w));
    // With almost no turn the axis is undefined and the division would blow up, so the hand counts
    // as not turning.
    if (sinHalf < 1e-6f || seconds <= 0.0f) return glm::vec3(0.0f);
    return glm::vec3(delta.x, delta.y, delta.z) / sinHalf * (angle / seconds);
}
}  // namespace

DesktopControls::DesktopControls(engine::SimulatedXRInput& input)
    : DesktopControls(input, Settings{}) {}

DesktopControls::DesktopControls(engine::SimulatedXRInput& input, Settings settings)
    : input_(input),
      settings_(settings),
      headPosition_(settings.headPosition),
      pitchDegrees_(settings.headPitchDegrees) {
    // Held a little below the eyes, in front, as a player at rest holds the controllers.
    hands_[Index(Hand::Left)].offset = {-0.2f, -0.25f, 0.45f};
    hands_[Index(Hand::Right)].offset = {0.2f, -0.25f, 0.45f};
    input_.SetActiveController(ControllerOf(selected_));
}

XRController DesktopControls::ControllerOf(Hand hand) {
    return hand == Hand::Left ? XRController::LeftTouch : XRController::RightTouch;
}

// Pitch is applied first and yaw second, so looking up or down never rolls the head. A positive
// pitch tips +Z towards -Y, which is down.
glm::quat DesktopControls::headRotation() const {
    return glm::angleAxis(glm::radians(yawDegrees_), kUp) *
           glm::angleAxis(glm::radians(pitchDegrees_), kRight);
}

void DesktopControls::SetViewport(glm::ivec2 size) {
    // PlaceSelectedOnCursor divides by both sides, so an empty size is ignored and the last usable
    // one stays.
    if (size.x > 0 && size.y > 0) viewport_ = size;
}

void DesktopControls::CursorMoved(glm::vec2 pixel) {
    // The first report has no earlier position to compare with; without haveCursor_ the head would
    // jump by the distance from the corner.
    if (looking_ && haveCursor_) {
        const glm::vec2 delta = pixel - cursor_;
        // At the default 0.2 degrees a pixel, 100 pixels to the right turn the head 20 degrees
        // towards +X. The remainder keeps the angle small over long play.
        yawDegrees_ = std::fmod(yawDegrees_ + delta.x * settings_.lookDegreesPerPixel, 360.0f);
        pitchDegrees_ =
            std::clamp(pitchDegrees_ + delta.y * settings_.lookDegreesPerPixel, -89.0f, 89.0f);
    }
    cursor_ = pixel;
    haveCursor_ = true;
    if (!looking_) cursorMoved_ = true;
}

void DesktopControls::Scrolled(float steps) {
    HandState& hand = hands_[Index(selected_)];
    const float depth = hand.offset.z;
    // One step from 0.45 m at the default settings wants 0.5 m, and the whole offset grows by 0.5
    // / 0.45. This relies on a minimum depth above zero, or the division could meet a depth of 0.
    const float wanted = std::clamp(depth + steps * settings_.depthPerScrollStep,
                                    settings_.minDepth, settings_.maxDepth);
    // Along the same ray, so the hand stays under the cursor.
    hand.offset *= wanted / depth;
}

void DesktopControls::SetLooking(bool looking) {
    looking_ = looking;
}
void DesktopControls::SetGripHeld(bool held) {
    gripHeld_ = held;
}

void DesktopControls::SetMoving(Move move, bool held) {
    moving_[static_cast<std::size_t>(move)] = held;
}

void DesktopControls::SelectOtherHand() {
    selected_ = selected_ == Hand::Left ? Hand::Right : Hand::Left;
    input_.SetActiveController(ControllerOf(selected_));
    // The newly selected hand waits where it is until the cursor moves.
    cursorMoved_ = false;
}

void DesktopControls::PressOrRelease(XRButton button, XRController controller, bool pressed) {
    if (pressed) {
        input_.Press(button, controller);
    } else {
        input_.Release(button, controller);
    }
    // The right hand's stick is read on the hand-tracking controller as well.
    if (button == XRButton::PrimaryThumbstick && controller == XRController::RightTouch) {
        if (pressed) {
            input_.Press(button, XRController::RightHand);
        } else {
            input_.Release(button, XRController::RightHand);
        }
    }
}

void DesktopControls::SetThumbstickPressed(bool pressed) {
    // A repeated press or release changes nothing, so a repeating key can't move the press to
    // another controller.
    if (pressed == (thumbstickController_ != XRController::None)) return;
    if (pressed) thumbstickController_ = selectedController();
    PressOrRelease(XRButton::PrimaryThumbstick, thumbstickController_, pressed);
    // Cleared only after the release is sent, as the release goes to the controller stored here.
    if (!pressed) thumbstickController_ = XRController::None;
}

void DesktopControls::SetDebugButtonPressed(bool pressed) {
    if (pressed == (debugController_ != XRController::None)) return;
    if (pressed) debugController_ = selectedController();
    PressOrRelease(XRButton::One, debugController_, pressed);
    if (!pressed) debugController_ = XRController::None;
}

void DesktopControls::PlaceSelectedOnCursor() {
    CameraView eye;
    // The eye keeps its default position and rotation because the offset is relative to the head
    // anyway.
    eye.verticalFovDegrees = settings_.verticalFovDegrees;
    eye.aspect = static_cast<float>(viewport_.x) / static_cast<float>(viewport_.y);
    HandState& hand = hands_[Index(selected_)];
    // The ray has a depth of 1, so multiplying by the old z moves the hand sideways and up or down
    // while its depth stays as it was.
    hand.offset = eye.EyeRayThrough(cursor_, viewport_) * hand.offset.z;
}

// The order matters: the cursor sets the offset, walking moves the head and the grip changes
// before WriteHand combines them. Writing the hands earlier would leave them a frame behind the
// head.
void DesktopControls::Apply(float deltaTime) {
    const float dt = std::max(0.0f, deltaTime);
    if (cursorMoved_) {
        PlaceSelectedOnCursor();
        cursorMoved_ = false;
    }

    // Walking follows where the head faces, level with the floor.
    const glm::quat yaw = glm::angleAxis(glm::radians(yawDegrees_), kUp);
    const glm::vec3 forward = yaw * glm::vec3(0, 0, 1);
    const glm::vec3 right = yaw * glm::vec3(1, 0, 0);
    glm::vec3 walk{0.0f};
    auto held = [&](Move m) { return moving_[static_cast<std::size_t>(m)]; };
    if (held(Move::Forward)) walk += forward;
    if (held(Move::Back)) walk -= forward;
    if (held(Move::Right)) walk += right;
    if (held(Move::Left)) walk -= right;
    if (held(Move::Up)) walk += kUp;
    if (held(Move::Down)) walk -= kUp;
    // Normalising makes a diagonal walk no faster than a straight one. Opposite keys cancel to a
    // zero vector, which can't be normalised, hence the length check.
    if (glm::length(walk) > 0.0f) headPosition_ += glm::normalize(walk) * settings_.walkSpeed * dt;
    headPosition_.y = std::max(headPosition_.y, 0.2f);
    input_.SetHeadPose(headPosition_, headRotation());

    HandState& selected = hands_[Index(selected_)];
    const float change = settings_.gripPerSecond * dt;
    // At the default 2 per second a full squeeze takes half a second, and a step of 0.1 s changes
    // the grip by 0.2.
    selected.grip = std::clamp(selected.grip + (gripHeld_ ? change : -change), 0.0f, 1.0f);

    WriteHand(Hand::Left, dt);
    WriteHand(Hand::Right, dt);
}

void DesktopControls::WriteHand(Hand hand, float deltaTime) {
    HandState& state = hands_[Index(hand)];
    const glm::quat rotation = headRotation();
    const glm::vec3 position = headPosition_ + rotation * state.offset;
    const XRController controller = ControllerOf(hand);
    input_.SetPose(controller, position, rotation);
    // The velocity is measured between two written poses, so it includes walking and head turns.
    // The first write has no earlier pose and a step of zero can't be divided by; both report no
    // motion.
    if (state.havePose && deltaTime > 0.0f) {
        input_.SetVelocity(controller, (position - state.lastPosition) / deltaTime,
                           AngularVelocity(state.lastRotation, rotation, deltaTime));
    } else {
        input_.SetVelocity(controller, glm::vec3(0.0f));
    }
    input_.SetGrip(controller, state.grip);
    state.havePose = true;
    state.lastPosition = position;
    state.lastRotation = rotation;
}

}  // namespace desktop
