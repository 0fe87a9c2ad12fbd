/*
 * Picks the XR input that answers for an engine: the top of its stack, or one shared idle input
 * when the stack is empty or no engine is current. Readers thus get a usable reference without
 * checking for a headset. The stack keeps raw pointers, so an input has to be uninstalled before
 * it is destroyed.
 */
#include "engine/xr/XRInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/xr/XRInputStack.h"

namespace engine {

namespace {

// Nothing pressed, everything at the origin: what the game sees without a headset.
class IdleInput final : public XRInput {
public:
    float GripAxis(XRController) const override { return 0.0f; }
    bool Get(XRButton, XRController) const override { return false; }
    bool GetDown(XRButton, XRController) const override { return false; }
    bool GetUp(XRButton, XRController) const override { return false; }
    glm::vec3 LocalPosition(XRController) const override { return glm::vec3(0.0f); }
    glm::quat LocalRotation(XRController) const override { return glm::quat(1, 0, 0, 0); }
    glm::vec3 LocalVelocity(XRController) const override { return glm::vec3(0.0f); }
    glm::vec3 LocalAngularVelocity(XRController) const override { return glm::vec3(0.0f); }
    glm::vec3 HeadPosition() const override { return glm::vec3(0.0f); }
    glm::quat HeadRotation() const override { return glm::quat(1, 0, 0, 0); }
    XRController activeController() const override { return XRController::None; }
    void SetVibration(float, float, XRController) override {}
};

// Stateless, so one serves every engine.
XRInput& Idle() {
    static IdleInput idle;
    return idle;
}

}  // namespace

std::shared_ptr<XRInputStack> XRInputStack::Of(Engine& engine) {
    return engine.SharedService<XRInputStack>();
}

void XRInputStack::Uninstall(XRInput& input) {
    // Erases by address wherever the input sits, and drops duplicates together: with A, B, A
    // installed, uninstalling A leaves just B, which is then in use.
    std::erase(inputs_, &input);
}

XRInput& XRInput::In(Engine& engine) {
    XRInput* top = engine.Service<XRInputStack>().top();
    return top ? *top : Idle();
}

XRInput& XRInput::Current() {
    Engine* engine = Engine::TryInstance();
    return engine ? In(*engine) : Idle();
}

void XRInput::Install(XRInput* input) {
    // Null is ignored before the engine is looked up, so a null call needs no current engine.
    if (input) Engine::Instance().Service<XRInputStack>().Install(*input);
}

void XRInput::Uninstall(XRInput* input) {
    if (input) Engine::Instance().Service<XRInputStack>().Uninstall(*input);
}

}  // namespace engine
