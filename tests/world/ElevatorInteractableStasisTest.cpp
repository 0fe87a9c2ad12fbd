#include "game/world/ElevatorInteractableStasis.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/FieldSetter.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "game/interaction/InteractBaseModule.h"
#include "game/interaction/ModularInteract.h"
#include "tests/support/SceneObjects.h"

namespace {

using galley_test::AddBody;
using galley_test::AddBox;
using State = ElevatorManager::State;
constexpr float kFrame = 0.125f;  // exact in binary, so the door closes on a known frame

// A module that counts how often its object was switched off.
class Marker : public InteractBaseModule {
public:
    int disables = 0;
    void OnDisable() override { ++disables; }
};

// An elevator showing the fridge, its stasis volume at the origin, and loose crates that the test
// carries in and out.
struct Lift {
    Lift() {
        engine::SceneBatch scene(engine);
        auto lift = scene.Object("elevator").Position({0, 10, 0});
        auto& fridge = lift.Child("fridge").gameObject();
        auto& ice = lift.Child("ice").gameObject();
        auto& kebap = lift.Child("kebap").gameObject();
        auto* door = &lift.Add<engine::Animator>();
        auto* audio = &lift.Add<engine::AudioSource>();
        manager = &lift.Add<ElevatorManager>([&](ElevatorManager& m) {
            m.initOnAwake = true;
            m.doorAnimator = door;
            m.fridge = fridge;
            m.ice = ice;
            m.kebap = kebap;
            m.audioSource = audio;
            m.elevatorSound = std::make_shared<engine::AudioClip>("elevator", 2.0f);
            m.bellSound = std::make_shared<engine::AudioClip>("bell", 0.5f);
        });
        auto inside = scene.Object("inside");
        AddBox(inside, {1, 1, 1}, /*trigger=*/true);
        stasis = &inside.Add<ElevatorInteractableStasis>(
            [&](ElevatorInteractableStasis& s) { s.elevatorManager = manager; });
        scene.Commit();
        engine.RunFor(2.125f, kFrame);  // the first door sequence has shown the fridge
    }

    // A loose crate outside the elevator: a dynamic body and a module; or with a body that is
    // kinematic, or parented, or without a module.
    Marker* Crate(const std::string& name, bool kinematic = false, bool parented = false,
                  bool module = true) {
        engine::SceneBatch scene(engine);
        engine::ObjectBuilder holder = scene.Object("holder-" + name).Position({5, 0, 0});
        auto crate = parented ? holder.Child(name) : scene.Object(name).Position({5, 0, 0});
        AddBox(crate, {0.1f, 0.1f, 0.1f});
        AddBody(crate, kinematic);
        crate.Add<ModularInteract>();
        Marker* marker = module ? &crate.Add<Marker>() : nullptr;
        objects.push_back(&crate.gameObject());
        scene.Commit();
        engine.Tick(kFrame);
        return marker;
    }
    void Carry(engine::GameObject& crate, bool inside) {
        crate.transform().SetPosition(inside ? glm::vec3(0, 0, 0) : glm::vec3(5, 0, 0));
        engine.Tick(kFrame);
    }
    void Carry(Marker* crate, bool inside) { Carry(crate->gameObject(), inside); }
    // Switches and waits until the door has closed and opened again.
    void Switch(int state) {
        manager->SetState(state);
        engine.RunFor(2.0f, kFrame);
    }
    std::vector<InteractBaseModule*> Filed(State state) const {
        std::vector<InteractBaseModule*> out;
        for (const auto& m :
             stasis->interactBaseModules[static_cast<std::size_t>(state)].interactBaseModules)
            out.push_back(m.get());
        return out;
    }
    static bool On(const Marker* crate) { return crate->gameObject().activeSelf(); }

    engine::Engine engine;
    engine::LogCapture log{engine.logSource()};
    ElevatorManager* manager;
    ElevatorInteractableStasis* stasis;
    std::vector<engine::GameObject*> objects;
};

using Filed = std::vector<InteractBaseModule*>;

TEST(ElevatorInteractableStasis, WhatWasLeftInsideTravelsWithItsGoods) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{milk});

    lift.Switch(1);
    EXPECT_FALSE(Lift::On(milk));
    Marker* cone = lift.Crate("cone");
    lift.Carry(cone, true);
    EXPECT_EQ(lift.Filed(State::Ice), Filed{cone});

    lift.Switch(0);
    EXPECT_TRUE(Lift::On(milk));
    EXPECT_FALSE(Lift::On(cone));
    // The switched-off crate was reported leaving and kept its place; the one that came back on
    // and was seen entering again is not filed twice.
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{milk});
    EXPECT_EQ(lift.Filed(State::Ice), Filed{cone});
    EXPECT_TRUE(lift.log.texts(engine::LogType::Exception).empty());
}

TEST(ElevatorInteractableStasis, AnObjectIsFiledUnderTheStateCurrentWhenItEnters) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    lift.manager->SetState(State::Kebap);  // the door is still open
    lift.engine.RunFor(1.0f, kFrame);
    Marker* skewer = lift.Crate("skewer");
    lift.Carry(skewer, true);
    EXPECT_EQ(lift.Filed(State::Kebap), Filed{skewer});
    lift.engine.RunFor(1.0f, kFrame);  // the door closes: old fridge things off, kebap's on
    EXPECT_FALSE(Lift::On(milk));
    EXPECT_TRUE(Lift::On(skewer));
}

TEST(ElevatorInteractableStasis, AnObjectCarriedOutWhileOnIsStruckOff) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    lift.Carry(milk, false);
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{});
    lift.Switch(1);
    EXPECT_TRUE(Lift::On(milk));  // not filed, so not switched off
}

TEST(ElevatorInteractableStasis, AnObjectSwitchedOffInsideKeepsItsPlace) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    milk->gameObject().SetActive(false);  // its collider leaves: the engine reports it leaving
    lift.engine.Tick(kFrame);
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{milk});
    lift.Switch(0);
    EXPECT_TRUE(Lift::On(milk));
}

struct UnfiledCase {
    const char* name;
    bool kinematic;
    bool parented;
    bool module;
};

class StasisLeavesAlone : public testing::TestWithParam<UnfiledCase> {};

TEST_P(StasisLeavesAlone, ObjectsThatAreHeldOrNotInteractive) {
    const UnfiledCase c = GetParam();
    Lift lift;
    lift.Crate("thing", c.kinematic, c.parented, c.module);
    engine::GameObject& thing = *lift.objects.back();
    lift.Carry(thing, true);
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{});
    lift.Switch(1);
    EXPECT_TRUE(thing.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, StasisLeavesAlone,
                         testing::Values(UnfiledCase{"HeldByAHand", true, false, true},
                                         UnfiledCase{"HeldByAParent", false, true, true},
                                         UnfiledCase{"WithoutAModule", false, false, false}),
                         [](const testing::TestParamInfo<UnfiledCase>& p) { return p.param.name; });

TEST(ElevatorInteractableStasis, AStateWithoutAListIsSkipped) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    lift.Switch(7);  // the fridge's things go off; there is nothing to switch on
    EXPECT_FALSE(Lift::On(milk));
    Marker* stray = lift.Crate("stray");
    lift.Carry(stray, true);  // filed nowhere
    lift.Switch(0);
    EXPECT_TRUE(Lift::On(milk));
    EXPECT_TRUE(Lift::On(stray));
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{milk});
    EXPECT_TRUE(lift.log.texts(engine::LogType::Exception).empty());
}

TEST(ElevatorInteractableStasis, TheSameStateSwitchesItsThingsOffAndOnAgain) {
    Lift lift;
    Marker* milk = lift.Crate("milk");
    lift.Carry(milk, true);
    ASSERT_EQ(milk->disables, 0);
    lift.Switch(0);
    EXPECT_EQ(milk->disables, 1);
    EXPECT_TRUE(Lift::On(milk));
    EXPECT_EQ(lift.Filed(State::Fridge), Filed{milk});
}

}  // namespace
