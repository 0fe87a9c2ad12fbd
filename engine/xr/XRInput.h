#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Engine;

// The tracked controllers. `Active` stands for whichever controller the runtime reports as in use.
enum class XRController { None, LeftTouch, RightTouch, RightHand, Active };

enum class XRButton {
    One,
    Two,
    Three,
    Four,
    Start,
    PrimaryThumbstick,  // the stick pressed in
    SecondaryThumbstick,
    PrimaryIndexTrigger,
    SecondaryIndexTrigger,
    PrimaryHandTrigger,
    SecondaryHandTrigger,
};

// What the game reads of the headset's input. Poses and velocities are in tracking space.
// "Down"/"up" are true only during the frame in which the button changed. Main thread only.
class XRInput {
public:
    virtual ~XRInput() = default;

    // The grip (hand-trigger) axis: 0 open to 1 squeezed.
    virtual float GripAxis(XRController controller) const = 0;
    virtual bool Get(XRButton button, XRController controller = XRController::Active) const = 0;
    virtual bool GetDown(XRButton button, XRController controller = XRController::Active) const = 0;
    virtual bool GetUp(XRButton button, XRController controller = XRController::Active) const = 0;

    virtual glm::vec3 LocalPosition(XRController controller) const = 0;
    virtual glm::quat LocalRotation(XRController controller) const = 0;
    virtual glm::vec3 LocalVelocity(XRController controller) const = 0;
    virtual glm::vec3 LocalAngularVelocity(XRController controller) const = 0;
    virtual glm::vec3 HeadPosition() const = 0;
    virtual glm::quat HeadRotation() const = 0;
    virtual XRController activeController() const = 0;

    // Frequency and amplitude in 0..1; (0, 0) stops the vibration.
    virtual void SetVibration(float frequency, float amplitude, XRController controller) = 0;

    // Facades onto the current engine's inputs (XRInputStack). The input in use: the latest one
    // installed in that engine, else an idle input (nothing pressed, all at the origin) so the
    // game runs without a headset; with no current engine, the idle input.
    static XRInput& Current();
    // Install and Uninstall need a current engine.
    static void Install(XRInput* input);
    static void Uninstall(XRInput* input);

    // The input in use in `engine`, for code that has its engine at hand.
    static XRInput& In(Engine& engine);
};

}  // namespace engine
