#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/SimulatedXRInput.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/InteractBaseModule.h"
#include "game/interaction/ModularInteract.h"
#include "tests/interaction/HandRig.h"
#include "tests/support/LoggedEngine.h"
#include "tests/support/SceneObjects.h"

namespace interaction_test {

using engine::SceneBatch;
using galley_test::AddBody;
using galley_test::AddBox;
using galley_test::AddSphere;
using galley_test::Count;
using grab_test::Hand;
using grab_test::HandShape;
using grab_test::MakeHand;
using grab_test::MakeRig;
using grab_test::Rig;

constexpr float kStep = 1.0f / 90.0f;
constexpr engine::XRController kLeft = engine::XRController::LeftTouch;
constexpr engine::XRController kRight = engine::XRController::RightTouch;

// Writes every hook of its object's ModularInteract into a journal, with what the handler saw:
// whether the object was held and whether its body was kinematic.
class HookJournal : public InteractBaseModule {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<glm::vec3> releaseVelocities;  // linear, angular, per grab end

    void Start() override {
        const engine::Ref<HookJournal> self(this);
        modularInteract()->onGrabBegin +=
            [self](Grabber&, engine::Collider&) { self->Note("grabBegin"); };
        modularInteract()->onGrabEnd += [self](glm::vec3 linear, glm::vec3 angular) {
            self->releaseVelocities.push_back(linear);
            self->releaseVelocities.push_back(angular);
            self->Note("grabEnd");
        };
        modularInteract()->onHighlightBegin += [self] { self->Note("highlightBegin"); };
        modularInteract()->onHighlightEnd += [self] { self->Note("highlightEnd"); };
        modularInteract()->onMoveGrabbedObject +=
            [self](glm::vec3, glm::quat, glm::vec3, glm::quat, bool teleport) {
                self->Note(teleport ? "moveTeleport" : "move");
            };
    }

    void Note(const std::string& hook) {
        if (!journal) return;
        auto* body = GetComponent<engine::Rigidbody>();
        journal->push_back(gameObject().name() + " " + hook +
                           (modularInteract()->isGrabbed() ? " held" : " free") +
                           (body && body->isKinematic() ? " kinematic" : " dynamic") +
                           (modularInteract()->snapVolume() ? " snapped" : ""));
    }
};

// A free, dynamic, weightless piece of food: box collider, body, optional Ingredient of `kind`,
// ModularInteract and a hook journal; `configure(ObjectBuilder&)` adds more before it is created.
template <class Configure>
ModularInteract& MakeFood(engine::Engine& e, const std::string& name, glm::vec3 position,
                          std::vector<std::string>* journal,
                          const std::shared_ptr<IngredientSO>& kind, bool ingredient,
                          bool kinematic, Configure&& configure) {
    engine::SceneBatch scene(e);
    auto food = scene.Object(name).Position(position);
    AddBox(food, {0.1f, 0.1f, 0.1f});
    AddBody(food, kinematic);
    if (ingredient) food.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    auto& interact = food.Add<ModularInteract>();
    food.Add<HookJournal>([&](HookJournal& hooks) { hooks.journal = journal; });
    configure(food);
    return interact;
}

// With the given modules added after the journal.
template <class... Modules>
ModularInteract& MakeFood(engine::Engine& e, const std::string& name, glm::vec3 position,
                          std::vector<std::string>* journal,
                          const std::shared_ptr<IngredientSO>& kind, bool ingredient = true,
                          bool kinematic = false) {
    return MakeFood(e, name, position, journal, kind, ingredient, kinematic,
                    [](engine::ObjectBuilder& food) { (food.Add<Modules>(), ...); });
}

// What the hand tests' handlers write: it outlives the engine, whose teardown still reports.
struct HandsWitnesses {
    std::vector<std::string> journal;
    int unsnaps = 0;
};

// A rig on the simulated input in a logged engine, for tests that add hands and food to it.
class HandsTest : public testing::Test,
                  protected HandsWitnesses,
                  protected galley_test::LoggedEngine {
protected:
    engine::SimulatedXRInput input{engine};
    Rig rig = MakeRig(engine);

    engine::GameObject& Anchor(engine::XRController c) { return rig.Anchor(c); }
    // Places the controller and runs two frames, so the anchors and then the physics see the pose.
    void MoveController(engine::XRController c, glm::vec3 position,
                        glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        input.SetPose(c, position, rotation);
        engine.Run(2, kStep);
    }
    // Sets the grip and runs a frame.
    void Grip(engine::XRController c, float value) {
        input.SetGrip(c, value);
        engine.Tick(kStep);
    }
};

}  // namespace interaction_test
