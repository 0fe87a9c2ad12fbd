/*
 * Runs one kitchen as a frame loop without a window: simulated head and hands are posed first,
 * then the engine advances, so game code sees the current frame's input. Construction follows the
 * same order, posing the input before the loader runs. Eye reads the resulting head pose back and
 * moves it into the world through the scene's rig.
 */
#include "apps/desktop/sim/DesktopSession.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"

namespace desktop {

DesktopSession::DesktopSession(const KitchenLoader& load)
    : DesktopSession(load, DesktopControls::Settings{}) {}

DesktopSession::DesktopSession(const KitchenLoader& load, DesktopControls::Settings settings)
    : engine_(std::make_unique<engine::Engine>()),
      input_(std::make_unique<engine::SimulatedXRInput>(*engine_)),
      controls_(std::make_unique<DesktopControls>(*input_, settings)) {
    engine_->SetFixedDeltaTime(kFixedStep);
    engine::Engine::Scope scope(*engine_);
    // The head and hands are in place before the first Awake reads them.
    controls_->Apply(0.0f);
    load(*engine_);
}

// Implicit destruction runs in reverse declaration order and would free input_ before engine_, so
// the resets spell the order out.
DesktopSession::~DesktopSession() {
    controls_.reset();
    engine_.reset();
    input_.reset();
}

void DesktopSession::Step(float deltaTime) {
    engine::Engine::Scope scope(*engine_);
    controls_->Apply(deltaTime);
    engine_->Tick(deltaTime);
}

CameraView DesktopSession::Eye(float aspect) const {
    CameraView eye;
    eye.aspect = aspect;
    eye.verticalFovDegrees = controls_->settings().verticalFovDegrees;
    eye.position = input_->HeadPosition();
    eye.rotation = input_->HeadRotation();
    auto* rig = engine_->FindObjectOfType<engine::XRCameraRig>();
    if (rig && rig->trackingSpace) {
        const engine::Transform& space = *rig->trackingSpace;
        eye.position = space.TransformPoint(eye.position);
        // The space's rotation stands on the left, so the head's own turn applies first.
        eye.rotation = space.rotation() * eye.rotation;
    }
    return eye;
}

}  // namespace desktop
