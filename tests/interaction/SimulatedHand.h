#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/authoring/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/xr/SimulatedXRInput.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "tests/interaction/HandRig.h"

// A hand driven through the simulated XR input, for tests that grab through the real stack, and
// helpers for the objects it grabs.
namespace grab_test {

constexpr float kStep = 1.0f / 90.0f;
// How close a position or a progress must come to the one expected.
constexpr float kTol = 1e-4f;

// The grabbable part of a slider, knob or door: a solid box, a kinematic body and a
// ModularInteract.
inline ModularInteract& AddGrabbableBox(engine::ObjectBuilder object, glm::vec3 size) {
    object.Add<engine::BoxCollider>([&](engine::BoxCollider& box) { box.SetSize(size); });
    object.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
        body.SetKinematic(true);
        body.SetUseGravity(false);
    });
    return object.Add<ModularInteract>();
}

// A hand on the player's rig, driven through the simulated XR input: the rig places the
// controller's anchor from the input's pose after every frame's updates and then tells the hand,
// which carries what it holds and reads its grip. It is a compact hand (grab volume and grip on
// the hand itself) with a small reach. Tracking space is the world. Declare it after the Engine
// so it goes first.
class SimulatedHand {
public:
    explicit SimulatedHand(engine::Engine& e, glm::vec3 position, float grabRadius = 0.04f,
                           engine::XRController controller = engine::XRController::RightTouch)
        : engine_(e), controller_(controller) {
        input_.SetPose(controller_, position);
        const Rig rig = MakeRig(e, "cameraRig");
        anchor_ = &rig.Anchor(controller_);
        grabber_ = MakeHand(e, *anchor_, "hand", controller_, HandShape{grabRadius, true},
                            [](Grabber&, engine::ObjectBuilder&) {})
                       .grabber;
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
