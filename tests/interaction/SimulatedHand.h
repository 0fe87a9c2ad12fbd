#pragma once

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"

// A hand driven through the simulated XR input, for tests that grab through the real stack, and
// helpers for the objects it grabs.
namespace grab_test {

constexpr float kStep = 1.0f / 90.0f;

// Builds an object switched off, lets `configure` add components and set their editor fields,
// then switches it on, so every creation step sees the configured fields.
inline engine::GameObject& Build(engine::Engine& e, const std::string& name, glm::vec3 position,
                                 const std::function<void(engine::GameObject&)>& configure,
                                 glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    engine::GameObject& go = e.CreateGameObject(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    configure(go);
    go.SetActive(true);
    return go;
}

// The grabbable part of a slider, knob or door: a solid box, a kinematic body and a ModularInteract.
inline ModularInteract& AddGrabbableBox(engine::GameObject& go, glm::vec3 size) {
    go.AddComponent<engine::BoxCollider>().SetSize(size);
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    return go.AddComponent<ModularInteract>();
}

// A hand on the player's rig, driven through the simulated XR input: the rig places the
// controller's anchor from the input's pose after every frame's updates and then tells the hand,
// which carries what it holds and reads its grip. Under the anchor the hand has a kinematic body,
// a small spherical grab volume and an audio source for its grab sound. Tracking space is the
// world. Declare it after the Engine so it goes first.
class SimulatedHand {
public:
    explicit SimulatedHand(engine::Engine& e, glm::vec3 position, float grabRadius = 0.04f,
                           engine::XRController controller = engine::XRController::RightTouch)
        : engine_(e), controller_(controller) {
        input_.SetPose(controller_, position);
        engine::GameObject& rigObject = e.CreateGameObject("cameraRig");
        anchor_ = &e.CreateGameObject("handAnchor");
        anchor_->transform().SetParent(&rigObject.transform(), false);
        auto& rig = rigObject.AddComponent<engine::XRCameraRig>();
        rig.trackingSpace = engine::Ref<engine::Transform>(rigObject.transform());
        (controller_ == engine::XRController::LeftTouch ? rig.leftHandAnchor : rig.rightHandAnchor) =
            engine::Ref<engine::Transform>(anchor_->transform());

        engine::GameObject& hand = e.CreateGameObject("hand");
        hand.SetActive(false);  // configured before its creation step
        hand.transform().SetParent(&anchor_->transform(), false);
        auto& body = hand.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        auto& volume = hand.AddComponent<engine::SphereCollider>();
        volume.SetRadius(grabRadius);
        volume.SetTrigger(true);
        auto& audio = hand.AddComponent<engine::AudioSource>();
        grabber_ = &hand.AddComponent<Grabber>();
        grabber_->m_controller = controller_;
        grabber_->m_gripTransform = engine::Ref<engine::Transform>(hand.transform());
        grabber_->m_parentTransform = engine::Ref<engine::Transform>(anchor_->transform());
        grabber_->m_grabVolumes = {engine::Ref<engine::Collider>(volume)};
        grabber_->audioSource = engine::Ref<engine::AudioSource>(audio);
        hand.SetActive(true);
    }

    Grabber& grabber() const { return *grabber_; }
    engine::SimulatedXRInput& input() { return input_; }
    glm::vec3 position() const { return anchor_->transform().position(); }
    Grabbable* held() const { return grabber_->grabbedObject(); }

    void Step(int frames = 1) { engine_.Run(frames, kStep); }
    // Two frames: the rig places the anchor, then the physics reports what the volume touches.
    void Settle() { Step(2); }

    // Moves the controller and runs one frame; the hand carries what it holds there at once.
    void MoveAndStep(glm::vec3 position) {
        input_.SetPose(controller_, position);
        Step();
    }

    // Grip fully closed, one frame: the hand grabs what its volume touches.
    void Squeeze() {
        input_.SetGrip(controller_, 1.0f);
        Step();
    }
    // Grip open, one frame: the hand carries what it holds once more, then lets go.
    void Open() {
        input_.SetGrip(controller_, 0.0f);
        Step();
    }

private:
    engine::SimulatedXRInput input_;
    engine::Engine& engine_;
    engine::XRController controller_;
    engine::GameObject* anchor_ = nullptr;
    Grabber* grabber_ = nullptr;
};

}  // namespace grab_test
