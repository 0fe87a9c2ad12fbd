#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneObjects.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/InteractBaseModule.h"
#include "game/interaction/ModularInteract.h"

namespace interaction_test {

using galley_test::AddBody;
using galley_test::AddBox;
using galley_test::AddSphere;
using galley_test::Count;
using galley_test::Object;

constexpr float kStep = 1.0f / 90.0f;

// Writes every hook of its object's ModularInteract into a journal, with what the handler saw:
// whether the object was held and whether its body was kinematic.
class HookJournal : public InteractBaseModule {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<glm::vec3> releaseVelocities;  // linear, angular, per grab end

    void Start() override {
        const engine::Ref<HookJournal> self(this);
        modularInteract()->onGrabBegin += [self](Grabber&, engine::Collider&) { self->Note("grabBegin"); };
        modularInteract()->onGrabEnd += [self](glm::vec3 linear, glm::vec3 angular) {
            self->releaseVelocities.push_back(linear);
            self->releaseVelocities.push_back(angular);
            self->Note("grabEnd");
        };
        modularInteract()->onHighlightBegin += [self] { self->Note("highlightBegin"); };
        modularInteract()->onHighlightEnd += [self] { self->Note("highlightEnd"); };
        modularInteract()->onMoveGrabbedObject += [self](glm::vec3, glm::quat, glm::vec3, glm::quat, bool teleport) {
            self->Note(teleport ? "moveTeleport" : "move");
        };
    }

    void Note(const std::string& hook) {
        if (!journal) return;
        auto* body = GetComponent<engine::Rigidbody>();
        journal->push_back(gameObject().name() + " " + hook + (modularInteract()->isGrabbed() ? " held" : " free") +
                           (body && body->isKinematic() ? " kinematic" : " dynamic") +
                           (modularInteract()->snapVolume() ? " snapped" : ""));
    }
};

// A free, dynamic, weightless piece of food: box collider, body, optional Ingredient of `kind`,
// ModularInteract and a hook journal.
inline ModularInteract& MakeFood(engine::Engine& e, const std::string& name, glm::vec3 position,
                                 std::vector<std::string>* journal,
                                 const std::shared_ptr<IngredientSO>& kind, bool ingredient = true,
                                 bool kinematic = false) {
    engine::GameObject& go = Object(e, name, position);
    AddBox(go, {0.1f, 0.1f, 0.1f});
    AddBody(go, kinematic);
    if (ingredient) go.AddComponent<Ingredient>().ingredientSo = kind;
    auto& interact = go.AddComponent<ModularInteract>();
    go.AddComponent<HookJournal>().journal = journal;
    return interact;
}

// The player's rig: tracking space at the origin with the two hand anchors, placed from the
// simulated input in the engine's late phase.
struct Rig {
    engine::GameObject* object = nullptr;
    engine::XRCameraRig* rig = nullptr;
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;
};

inline Rig MakeRig(engine::Engine& e) {
    Rig r;
    r.object = &e.CreateGameObject("rig");
    r.left = &e.CreateGameObject("LeftHandAnchor");
    r.right = &e.CreateGameObject("RightHandAnchor");
    r.left->transform().SetParent(&r.object->transform(), false);
    r.right->transform().SetParent(&r.object->transform(), false);
    r.rig = &r.object->AddComponent<engine::XRCameraRig>();
    r.rig->trackingSpace = engine::Ref<engine::Transform>(r.object->transform());
    r.rig->leftHandAnchor = engine::Ref<engine::Transform>(r.left->transform());
    r.rig->rightHandAnchor = engine::Ref<engine::Transform>(r.right->transform());
    return r;
}

// A hand as the kitchen has it: below its controller's anchor, a kinematic body, a spherical
// grab volume, a grip point at its origin and an audio source. The anchor is the node the anchor
// offset is relative to, so the target pose the hand computes is its own.
struct Hand {
    engine::GameObject* anchor = nullptr;
    engine::GameObject* object = nullptr;
    Grabber* grabber = nullptr;
    engine::SphereCollider* volume = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::Transform* grip = nullptr;
};

// `anchor` is a rig's anchor, or any object for a hand without a rig.
template <class Configure>
Hand MakeHand(engine::Engine& e, engine::GameObject& anchor, const std::string& name, engine::XRController controller,
              Configure&& configure, float reach = 0.3f) {
    Hand h;
    h.anchor = &anchor;
    h.object = &e.CreateGameObject(name);
    h.object->SetActive(false);  // configured before its creation step
    h.object->transform().SetParent(&anchor.transform(), false);
    AddBody(*h.object, true);
    engine::GameObject& volume = e.CreateGameObject(name + "Volume");
    volume.transform().SetParent(&h.object->transform(), false);
    h.volume = &volume.AddComponent<engine::SphereCollider>();
    h.volume->SetRadius(reach);
    h.volume->SetTrigger(true);
    engine::GameObject& grip = e.CreateGameObject(name + "Grip");
    grip.transform().SetParent(&h.object->transform(), false);
    h.grip = &grip.transform();
    h.audio = &h.object->AddComponent<engine::AudioSource>();
    h.grabber = &h.object->AddComponent<Grabber>();
    h.grabber->m_controller = controller;
    h.grabber->m_grabVolumes = {engine::Ref<engine::Collider>(h.volume)};
    h.grabber->m_gripTransform = engine::Ref<engine::Transform>(grip.transform());
    h.grabber->m_parentTransform = engine::Ref<engine::Transform>(anchor.transform());
    h.grabber->audioSource = engine::Ref<engine::AudioSource>(h.audio);
    configure(*h.grabber);
    h.object->SetActive(true);
    return h;
}

inline Hand MakeHand(engine::Engine& e, engine::GameObject& anchor, const std::string& name,
                     engine::XRController controller, float reach = 0.3f) {
    return MakeHand(e, anchor, name, controller, [](Grabber&) {}, reach);
}

}  // namespace interaction_test
