#pragma once

// The player's rig and hands for tests that grab through the real stack, built through the
// engine's authoring layer: each builder makes its objects as one batch, so every component is
// configured before its creation step.

#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/XRCameraRig.h"
#include "game/interaction/Grabber.h"

namespace grab_test {

// Tracking space at the origin with the two hand anchors, placed from the XR input in the
// engine's late phase.
struct Rig {
    engine::GameObject* object = nullptr;
    engine::XRCameraRig* rig = nullptr;
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;

    engine::GameObject& Anchor(engine::XRController c) const {
        return c == engine::XRController::LeftTouch ? *left : *right;
    }
};

inline Rig MakeRig(engine::Engine& e, const std::string& name = "rig") {
    Rig r;
    engine::SceneBatch scene(e);
    auto rigObject = scene.Object(name);
    auto left = rigObject.Child("LeftHandAnchor");
    auto right = rigObject.Child("RightHandAnchor");
    r.object = &rigObject.gameObject();
    r.left = &left.gameObject();
    r.right = &right.gameObject();
    r.rig = &rigObject.Add<engine::XRCameraRig>([&](engine::XRCameraRig& rig) {
        rig.trackingSpace = engine::Ref<engine::Transform>(rigObject.transform());
        rig.leftHandAnchor = engine::Ref<engine::Transform>(left.transform());
        rig.rightHandAnchor = engine::Ref<engine::Transform>(right.transform());
    });
    return r;
}

// What a hand is made of. The kitchen's hands have their grab volume and grip point as children;
// a compact hand has both on itself.
struct HandShape {
    float reach = 0.3f;           // the grab volume's radius
    bool partsOnTheHand = false;  // volume and grip on the hand object itself
};

struct Hand {
    engine::GameObject* anchor = nullptr;
    engine::GameObject* object = nullptr;
    Grabber* grabber = nullptr;
    engine::SphereCollider* volume = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::Transform* grip = nullptr;
};

// A hand below `anchor` (a rig's anchor, or any object for a hand without a rig): a kinematic
// body, a spherical trigger as grab volume, a grip point and an audio source. The anchor is the
// node the anchor offset is relative to, so the target pose the hand computes is its own.
// `configure(Grabber&, engine::ObjectBuilder& hand)` sets further fields and adds further parts
// before the hand's creation step.
template <class Configure>
Hand MakeHand(engine::Engine& e, engine::GameObject& anchor, const std::string& name,
              engine::XRController controller, HandShape shape, Configure&& configure) {
    Hand h;
    h.anchor = &anchor;
    engine::SceneBatch scene(e);
    auto hand = scene.Object(name, anchor.transform());
    h.object = &hand.gameObject();
    hand.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
        body.SetKinematic(true);
        body.SetUseGravity(false);
    });
    auto volume = shape.partsOnTheHand ? hand : hand.Child(name + "Volume");
    h.volume = &volume.Add<engine::SphereCollider>([&](engine::SphereCollider& sphere) {
        sphere.SetRadius(shape.reach);
        sphere.SetTrigger(true);
    });
    h.grip = shape.partsOnTheHand ? &hand.transform() : &hand.Child(name + "Grip").transform();
    h.audio = &hand.Add<engine::AudioSource>();
    h.grabber = &hand.Add<Grabber>([&](Grabber& grabber) {
        grabber.m_controller = controller;
        grabber.m_grabVolumes = {engine::Ref<engine::Collider>(h.volume)};
        grabber.m_gripTransform = engine::Ref<engine::Transform>(h.grip);
        grabber.m_parentTransform = engine::Ref<engine::Transform>(anchor.transform());
        grabber.audioSource = engine::Ref<engine::AudioSource>(h.audio);
        configure(grabber, hand);
    });
    return h;
}

template <class Configure>
Hand MakeHand(engine::Engine& e, engine::GameObject& anchor, const std::string& name,
              engine::XRController controller, Configure&& configure, float reach = 0.3f) {
    return MakeHand(e, anchor, name, controller, HandShape{reach, false},
                    [&](Grabber& g, engine::ObjectBuilder&) { configure(g); });
}

inline Hand MakeHand(engine::Engine& e, engine::GameObject& anchor, const std::string& name,
                     engine::XRController controller, float reach = 0.3f) {
    return MakeHand(e, anchor, name, controller, HandShape{reach, false},
                    [](Grabber&, engine::ObjectBuilder&) {});
}

}  // namespace grab_test
