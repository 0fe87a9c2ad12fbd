/*
 * Checks two ways of reacting to the unlock stage: a trigger that moves the stage on, and a hook
 * that reacts to grabbed ingredients. Both test structs build a small scene in their constructor
 * and commit it, and each test then calls a component directly and reads back what was raised. In
 * the first struct the stage lists write their index into a vector; in the second, the grab events
 * write strings. The listeners capture the struct's address, so a struct has to stay where it was
 * built.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/connection/SocketSend.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/kinds/IngredientSO.h"
#include "game/orders/SetUnlockProgress.h"
#include "game/orders/UnlockOnGrab.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

namespace {

using Lines = std::vector<std::string>;

// A kitchen without a connection: five stage lists, the game manager and the sender.
struct Kitchen {
    explicit Kitchen(std::int32_t stage) {
        engine::SceneBatch scene(engine);
        auto object = scene.Object("Progress");
        progress = &object.Add<UnlockProgress>([&](UnlockProgress& p) {
            // The stage goes straight into the field before the commit, so the scene starts at
            // that stage without stepping through the earlier ones.
            p._unlockProgress = stage;
            p.unlockStages.resize(5);
            for (std::size_t k = 0; k < 5; ++k)
                p.unlockStages[k].AddListener([this, k] { raised.push_back(static_cast<int>(k)); });
        });
        // progress was assigned by the statement above, so this callback finds a set pointer. The
        // order of the two Add calls therefore matters.
        object.Add<GameManager>(
            [this](GameManager& g) { g.unlockProgress = engine::Ref<UnlockProgress>(progress); });
        object.Add<SocketSend>(
            [this](SocketSend& s) { s.unlockProgress = engine::Ref<UnlockProgress>(progress); });
        trigger = &scene.Object("Trigger").Add<SetUnlockProgress>();
        scene.Commit();
        // Committing can raise the list of the starting stage. Clearing here leaves the tests with
        // just what their own calls raise.
        raised.clear();
    }
    // Declared first and so destroyed last: the vector and the pointers below go before the engine
    // whose components use them.
    engine::Engine engine;
    UnlockProgress* progress = nullptr;
    SetUnlockProgress* trigger = nullptr;
    std::vector<int> raised;
};

TEST(SetUnlockProgress, IncrementRequestsTheNextStageAndRaisesItsList) {
    Kitchen k(3);
    engine::LogCapture log(k.engine.logSource());
    k.trigger->IncrementUnlockProgress();
    EXPECT_EQ(k.progress->unlockProgress(), 4);
    EXPECT_EQ(k.raised, std::vector<int>{4});
    // The order of the lines is part of the check: the sender announces stage 4 before the local
    // stage changes.
    EXPECT_EQ(log.texts(), (Lines{"SocketSend: Unlock progress will be updated globally: 4",
                                  "Unlock progress was updated locally: 4"}));
}

TEST(SetUnlockProgress, SetRequestsTheConfiguredStage) {
    Kitchen k(0);
    k.trigger->progress = 2;
    k.trigger->Set();
    EXPECT_EQ(k.progress->unlockProgress(), 2);
    // Going from 0 to 2 raises the lists of 1 and 2 in order, so a jump does not skip the stage
    // between.
    EXPECT_EQ(k.raised, (std::vector<int>{1, 2}));
}

TEST(SetUnlockProgress, AOneTimeTriggerActsOnceAndIsGoneAfterTheFrame) {
    Kitchen k(0);
    k.trigger->oneTime = true;
    // The Ref turns false once its component is gone, which the raw pointer in the struct cannot
    // show.
    engine::Ref<SetUnlockProgress> trigger(k.trigger);
    trigger->Set(1);
    EXPECT_EQ(k.progress->unlockProgress(), 1);
    // Removal waits for the frame, so the stage is checked before this tick and the trigger's
    // absence after it.
    k.engine.Tick(0.01f);
    EXPECT_FALSE(trigger);
}

// Two hands, and an ingredient of kind A, one of kind B and a plain grabbable to pick up.
struct GrabKitchen {
    explicit GrabKitchen(std::int32_t stage) {
        engine::SceneBatch scene(engine);
        auto object = scene.Object("Progress");
        progress =
            &object.Add<UnlockProgress>([stage](UnlockProgress& p) { p._unlockProgress = stage; });
        object.Add<GameManager>(
            [this](GameManager& g) { g.unlockProgress = engine::Ref<UnlockProgress>(progress); });
        left = &scene.Object("Left hand").Add<Grabber>();
        right = &scene.Object("Right hand").Add<Grabber>();
        a = &Item(scene, "A", kindA);
        b = &Item(scene, "B", kindB);
        auto plainObject = scene.Object("Plate");
        plainObject.Add<engine::BoxCollider>();
        plainObject.Add<engine::Rigidbody>();
        plain = &plainObject.Add<Grabbable>();
        // The index in onGrab is the stage. The kinds are crossed on purpose of the check: stage 1
        // wants B and stage 2 wants A, so grabbing A at stage 1 raises nothing though A is wanted
        // elsewhere. Entry 0 gets neither a kind nor a listener.
        unlock = &scene.Object("Unlock").Add<UnlockOnGrab>([this](UnlockOnGrab& u) {
            u.onGrab.resize(3);
            u.onGrab[1].ingredient = kindB;
            u.onGrab[1].grabEvent.AddListener([this] { events.push_back("stage 1"); });
            u.onGrab[2].ingredient = kindA;
            u.onGrab[2].grabEvent.AddListener([this] { events.push_back("stage 2"); });
        });
        scene.Commit();
    }
    Grabbable& Item(engine::SceneBatch& scene, std::string name,
                    const std::shared_ptr<IngredientSO>& kind) {
        auto item = scene.Object(std::move(name));
        item.Add<engine::BoxCollider>();
        item.Add<engine::Rigidbody>();
        item.Add<Ingredient>([kind](Ingredient& i) { i.ingredientSo = kind; });
        return item.Add<Grabbable>();
    }
    engine::Engine engine;
    // The two kinds are built alike, so what tells them apart here is that they are separate
    // objects.
    std::shared_ptr<IngredientSO> kindA = std::make_shared<IngredientSO>();
    std::shared_ptr<IngredientSO> kindB = std::make_shared<IngredientSO>();
    UnlockProgress* progress = nullptr;
    Grabber* left = nullptr;
    Grabber* right = nullptr;
    Grabbable* a = nullptr;
    Grabbable* b = nullptr;
    Grabbable* plain = nullptr;
    UnlockOnGrab* unlock = nullptr;
    std::vector<std::string> events;
};

TEST(UnlockOnGrab, OnlyTheCurrentStagesKindRaisesItsEvent) {
    struct Case {
        std::int32_t stage;
        std::string grabbed;
        std::vector<std::string> events;
    };
    // Stage 0 has an entry without a kind, 5 and -1 lie outside the three entries, and the plate
    // has no Ingredient component. All of these must stay silent.
    const std::vector<Case> cases = {
        {2, "A", {"stage 2"}}, {2, "B", {}}, {1, "A", {}},  {1, "B", {"stage 1"}},
        {0, "A", {}},          {5, "A", {}}, {-1, "B", {}}, {2, "plate", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + c.grabbed);
        GrabKitchen k(c.stage);
        Grabbable& grabbed = c.grabbed == "A" ? *k.a : c.grabbed == "B" ? *k.b : *k.plain;
        // Either hand's grab hook reaches it.
        k.right->onGrab.Invoke(grabbed);
        EXPECT_EQ(k.events, c.events);
        // Emptied so that the left hand is judged by its own event and not by the one the right
        // hand left behind.
        k.events.clear();
        k.left->onGrab.Invoke(grabbed);
        EXPECT_EQ(k.events, c.events);
    }
}

TEST(UnlockOnGrab, NoIngredientRaisesNothing) {
    GrabKitchen k(2);
    k.unlock->OnGrabIngredient(nullptr);
    EXPECT_TRUE(k.events.empty());
    // The same call with A at stage 2 does raise the event, so the silence above comes from the
    // null and not from a hook that never reacts.
    k.unlock->OnGrabIngredient(k.a->GetComponent<Ingredient>());
    EXPECT_EQ(k.events, std::vector<std::string>{"stage 2"});
}

}  // namespace
