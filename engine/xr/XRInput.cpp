#include "engine/xr/XRInput.h"

#include <algorithm>
#include <vector>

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

std::vector<XRInput*>& Installed() {
    static std::vector<XRInput*> installed;
    return installed;
}

}  // namespace

XRInput& XRInput::Current() {
    static IdleInput idle;
    auto& installed = Installed();
    return installed.empty() ? static_cast<XRInput&>(idle) : *installed.back();
}

void XRInput::Install(XRInput* input) {
    if (input) Installed().push_back(input);
}

void XRInput::Uninstall(XRInput* input) { std::erase(Installed(), input); }

}  // namespace engine
