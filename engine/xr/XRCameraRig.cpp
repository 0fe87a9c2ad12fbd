/*
 * Copies the head and hand poses of the engine's XR input onto the rig's anchors in the late
 * phase, then tells subscribers. Enabling the rig subscribes the hook and disabling resets it, so
 * a disabled rig stops following the input. Subscribers run after the three anchors are placed, so
 * they see poses of the same update.
 */
#include "engine/xr/XRCameraRig.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/xr/XRInput.h"

namespace engine {

Delegate<>::Id XRCameraRig::OnAnchorsUpdated(const Component& owner,
                                             std::function<void()> handler) {
    Ref<const Component> ref(&owner);
    return anchorsUpdated_.Add([ref, h = std::move(handler)] {
        if (const Component* c = ref.get()) Engine::Guard(c, h);
    });
}

namespace {
void Place(const Ref<Transform>& anchor, glm::vec3 position, glm::quat rotation) {
    if (Transform* t = anchor.get()) {
        t->SetLocalRotation(rotation);
        t->SetLocalPosition(position);
    }
}
}  // namespace

void XRCameraRig::UpdateAnchors() {
    // Looked up anew on each update, so an input installed or uninstalled meanwhile takes effect
    // without re-enabling the rig.
    const XRInput& input = XRInput::In(gameObject().engine());
    Place(centerEyeAnchor, input.HeadPosition(), input.HeadRotation());
    Place(leftHandAnchor, input.LocalPosition(XRController::LeftTouch),
          input.LocalRotation(XRController::LeftTouch));
    Place(rightHandAnchor, input.LocalPosition(XRController::RightTouch),
          input.LocalRotation(XRController::RightTouch));
    anchorsUpdated_.Invoke();
}

void XRCameraRig::Fields(FieldVisitor& visit) {
    visit("trackingSpace", trackingSpace)("centerEyeAnchor", centerEyeAnchor)(
        "leftHandAnchor", leftHandAnchor)("rightHandAnchor", rightHandAnchor);
}

void XRCameraRig::OnEnable() {
    latePhaseHook_ = gameObject().engine().latePhase().Subscribe(
        [this] { Engine::Guard(this, [this] { UpdateAnchors(); }); });
}

void XRCameraRig::OnDisable() {
    latePhaseHook_.Reset();
}

}  // namespace engine
