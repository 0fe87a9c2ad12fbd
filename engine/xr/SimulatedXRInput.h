#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/xr/XRInput.h"

namespace engine {

struct Clock;
class XRInputStack;

// An XR input driven by tests and scripted players, frame by frame. It installs itself as the
// input in use of one engine (the current one, or the one given) while it lives; it may outlive
// that engine, after which it reads as frame 0, time 0.
//
// Presses and releases take effect in the next frame the engine runs (as a real runtime samples
// its buttons at the start of a frame), so a bot may script them from inside a frame. Grip values
// and poses take effect at once. A controller moved along a path takes its pose from the path at
// the engine's present time, and its velocities from the path's segment there.
class SimulatedXRInput final : public XRInput {
public:
    SimulatedXRInput();  // in the current engine; throws without one
    explicit SimulatedXRInput(Engine& engine);
    ~SimulatedXRInput() override;
    SimulatedXRInput(const SimulatedXRInput&) = delete;
    SimulatedXRInput& operator=(const SimulatedXRInput&) = delete;

    void SetGrip(XRController controller, float value);
    void Press(XRButton button, XRController controller);
    void Release(XRButton button, XRController controller);
    void SetPose(XRController controller, glm::vec3 position,
                 glm::quat rotation = glm::quat(1, 0, 0, 0));
    void SetVelocity(XRController controller, glm::vec3 linear,
                     glm::vec3 angular = glm::vec3(0.0f));
    void SetHeadPose(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0));
    void SetActiveController(XRController controller) { active_ = controller; }

    struct Keyframe {
        float time;  // engine game time, seconds
        glm::vec3 position;
        glm::quat rotation{1, 0, 0, 0};
    };
    // Moves the controller through the keyframes (sorted by time), holding the last one after.
    void MoveAlong(XRController controller, std::vector<Keyframe> path);

    struct VibrationCall {
        XRController controller;
        float frequency;
        float amplitude;
        double time;
    };
    const std::vector<VibrationCall>& vibrationCalls() const { return vibrations_; }
    // The latest (frequency, amplitude) set on the controller; zero when never set.
    VibrationCall vibration(XRController controller) const;

    float GripAxis(XRController controller) const override;
    bool Get(XRButton button, XRController controller) const override;
    bool GetDown(XRButton button, XRController controller) const override;
    bool GetUp(XRButton button, XRController controller) const override;
    glm::vec3 LocalPosition(XRController controller) const override;
    glm::quat LocalRotation(XRController controller) const override;
    glm::vec3 LocalVelocity(XRController controller) const override;
    glm::vec3 LocalAngularVelocity(XRController controller) const override;
    glm::vec3 HeadPosition() const override { return headPosition_; }
    glm::quat HeadRotation() const override { return headRotation_; }
    XRController activeController() const override { return active_; }
    void SetVibration(float frequency, float amplitude, XRController controller) override;

private:
    struct ButtonState {
        long long downFrame = -1;  // the frame the press shows in
        long long upFrame = -1;
        bool held = false;  // as of the latest press or release
    };
    struct ControllerState {
        float grip = 0.0f;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        std::vector<Keyframe> path;
        std::map<XRButton, ButtonState> buttons;
    };
    XRController Resolve(XRController controller) const;
    const ControllerState* Find(XRController controller) const;
    const ButtonState* FindButton(XRButton button, XRController controller) const;
    // The clock of the engine it is installed in, while that engine lives.
    const Clock* EngineClock() const;
    long long ThisFrame() const;
    long long NextFrame() const;
    float Now() const;

    Engine& engine_;
    std::weak_ptr<XRInputStack> stack_;
    std::map<XRController, ControllerState> controllers_;
    glm::vec3 headPosition_{0.0f};
    glm::quat headRotation_{1, 0, 0, 0};
    XRController active_ = XRController::RightTouch;
    std::vector<VibrationCall> vibrations_;
};

}  // namespace engine
