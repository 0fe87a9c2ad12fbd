#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/xr/XRInput.h"

namespace engine {
class SimulatedXRInput;
}

namespace desktop {

// Turns mouse and keyboard into the simulated XR input, and nothing else: the game sees a head
// and two controllers moving in tracking space, grips and buttons, as from a headset.
//
// The head turns with the mouse while looking is held; the movement keys walk it through the
// room, along where it faces. One hand at a time is selected: while not looking, it sits on the
// ray through the cursor at its depth in front of the eyes, and scrolling changes that depth.
// The grip button squeezes the selected hand's grip gradually and lets it open gradually, so the
// grab and release thresholds pass one after the other; the other hand keeps its grip. Both
// hands follow the head. Events only record what happened; Apply turns them into input, once a
// frame, before the engine's tick.
class DesktopControls {
public:
    enum class Hand { Left, Right };
    enum class Move { Forward, Back, Left, Right, Up, Down };

    struct Settings {
        float lookDegreesPerPixel = 0.2f;
        float walkSpeed = 1.5f;      // metres per second
        float gripPerSecond = 2.0f;  // grip axis change while squeezing or opening
        float depthPerScrollStep = 0.05f;
        float minDepth = 0.15f;
        float maxDepth = 1.5f;
        float verticalFovDegrees = 70.0f;
        glm::vec3 headPosition{0.0f, 1.6f, 0.0f};  // in tracking space, at the start
        float headPitchDegrees = 30.0f;            // looking down at the counters
    };

    explicit DesktopControls(engine::SimulatedXRInput& input);
    DesktopControls(engine::SimulatedXRInput& input, Settings settings);

    // Events, in window pixels (origin top-left).
    void SetViewport(glm::ivec2 size);
    void CursorMoved(glm::vec2 pixel);
    void Scrolled(float steps);  // positive: away from the eyes
    void SetLooking(bool looking);
    void SetGripHeld(bool held);
    void SetMoving(Move move, bool held);
    void SelectOtherHand();
    void SetThumbstickPressed(bool pressed);
    void SetDebugButtonPressed(bool pressed);

    // Moves time on by `deltaTime` seconds and writes the result into the simulated input.
    void Apply(float deltaTime);

    Hand selectedHand() const { return selected_; }
    engine::XRController selectedController() const { return ControllerOf(selected_); }
    bool looking() const { return looking_; }
    float grip(Hand hand) const { return hands_[Index(hand)].grip; }
    // The hand's place in the head's frame (x right, y up, z forward).
    glm::vec3 handOffset(Hand hand) const { return hands_[Index(hand)].offset; }
    glm::vec3 headPosition() const { return headPosition_; }
    glm::quat headRotation() const;
    const Settings& settings() const { return settings_; }
    glm::ivec2 viewport() const { return viewport_; }

    static engine::XRController ControllerOf(Hand hand);

private:
    struct HandState {
        glm::vec3 offset;
        float grip = 0.0f;
        bool havePose = false;
        glm::vec3 lastPosition{0.0f};
        glm::quat lastRotation{1, 0, 0, 0};
    };
    static std::size_t Index(Hand hand) { return hand == Hand::Left ? 0 : 1; }
    void PlaceSelectedOnCursor();
    void PressOrRelease(engine::XRButton button, engine::XRController controller, bool pressed);
    void WriteHand(Hand hand, float deltaTime);

    engine::SimulatedXRInput& input_;
    Settings settings_;
    glm::ivec2 viewport_{1280, 720};
    std::array<HandState, 2> hands_;
    Hand selected_ = Hand::Right;
    glm::vec3 headPosition_;
    float yawDegrees_ = 0.0f;
    float pitchDegrees_;
    std::array<bool, 6> moving_{};
    bool looking_ = false;
    bool gripHeld_ = false;
    bool haveCursor_ = false;
    glm::vec2 cursor_{0.0f};
    bool cursorMoved_ = false;
    // Where a held key's button went down, so it comes up there even after a change of hand.
    engine::XRController thumbstickController_ = engine::XRController::None;
    engine::XRController debugController_ = engine::XRController::None;
};

}  // namespace desktop
