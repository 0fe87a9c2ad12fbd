#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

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

    // The input in use: the latest installed one, else an idle input (nothing pressed, all at
    // the origin) so the game runs without a headset.
    static XRInput& Current();
    static void Install(XRInput* input);
    static void Uninstall(XRInput* input);
};

}  // namespace engine
