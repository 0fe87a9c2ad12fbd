/*
 * Checks a dispenser that hands out recipe cards when its handle is back at rest. Refill gives
 * permission and resets the handle; a progress report from the handle then spends that permission
 * on cloning a card of the current stage into the tray. Taking the card out of the tray raises a
 * list, and the next card needs a new refill. The smaller struct covers Refill alone, and the
 * larger one adds stages and cards.
 */
#include "game/orders/RefillRecipe.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineScope.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

#include <cmath>
#include <limits>

namespace {

// A dispenser without stages or cards, for testing Refill alone. The refill component points to
// the handle's module, and the follower sits on the same object as that module.
struct Dispenser {
    Dispenser() {
        engine::SceneBatch scene(engine);
        auto handleObject = scene.Object("handle");
        handleObject.Add<engine::BoxCollider>();
        handleObject.Add<engine::Rigidbody>(
            [](engine::Rigidbody& body) { body.SetKinematic(true); });
        handleObject.Add<ModularInteract>();
        handle = &handleObject.Add<LinearGrabModule>();
        follower = &handleObject.Add<MirrorProgressToMovement>();
        refill = &scene.Object("dispenser").Add<RefillRecipe>([this](RefillRecipe& r) {
            r.linearGrabModule = handle;
            r.onRefill.AddListener([this] { ++refills; });
        });
    }
    engine::Engine engine;
    LinearGrabModule* handle;
    MirrorProgressToMovement* follower;
    RefillRecipe* refill;
    int refills = 0;
};

TEST(RefillRecipe, RefillPermitsACardRearmsTheHandleAndRaisesOnRefill) {
    Dispenser d;
    engine::LogCapture log(d.engine.logSource());
    // Moved away from zero first, so that the reset made by Refill can be seen.
    d.follower->SetInternalProgress(0.7f);
    d.refill->Refill();
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.follower->internalProgress(), 0.0f);
    EXPECT_EQ(d.refills, 1);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Refill"});
    // Twice is once more of the line and the list, nothing else.
    d.refill->Refill();
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.refills, 2);
    EXPECT_EQ(log.Count("Refill"), 2);
}

TEST(RefillRecipe, AHandleWithoutAFollowerFailsAfterThePermission) {
    Dispenser d;
    engine::Object::Destroy(*d.follower);
    // Destroy takes effect with the frame, so without this tick Refill would still find the
    // follower.
    d.engine.Tick(0.01f);
    // The order inside Refill shows here: permission is given first, then the missing follower
    // throws, and onRefill is not reached. A caller that catches the error is left with a
    // dispenser that is allowed to dispense.
    EXPECT_THROW(d.refill->Refill(), engine::MissingReferenceError);
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.refills, 0);
}

// A dispenser in a kitchen with a progress stage; stage k holds `cardsPerStage[k]` cards named
// "card k.i".
struct StagedDispenser {
    // For example {1, 3} gives stage 0 the card "card 0.0" and stage 1 the cards "card 1.0" to
    // "card 1.2". The starting stage is not checked against the number of stages, which lets tests
    // place it outside.
    explicit StagedDispenser(std::vector<int> cardsPerStage, std::int32_t stage = 0) {
        engine::SceneBatch scene(engine);
        auto progressObject = scene.Object("Progress");
        progress = &progressObject.Add<UnlockProgress>(
            [stage](UnlockProgress& p) { p._unlockProgress = stage; });
        progressObject.Add<GameManager>(
            [this](GameManager& g) { g.unlockProgress = engine::Ref<UnlockProgress>(progress); });
        auto handleObject = scene.Object("handle");
        handleObject.Add<engine::BoxCollider>();
        handleObject.Add<engine::Rigidbody>(
            [](engine::Rigidbody& body) { body.SetKinematic(true); });
        handleObject.Add<ModularInteract>();
        handle = &handleObject.Add<LinearGrabModule>();
        follower = &handleObject.Add<MirrorProgressToMovement>();
        std::vector<RefillRecipe::Recipes> stages;
        for (std::size_t k = 0; k < cardsPerStage.size(); ++k) {
            RefillRecipe::Recipes recipes;
            for (int i = 0; i < cardsPerStage[k]; ++i) {
                auto card = scene.Object("card " + std::to_string(k) + "." + std::to_string(i));
                // These objects serve as templates: the dispenser clones them, and the originals
                // stay where they are in the scene.
                recipes.recipes.emplace_back(&card.gameObject());
            }
            stages.push_back(recipes);
        }
        // Three different coordinates, so a card that lands at the origin or with swapped axes is
        // noticed.
        refill = &scene.Object("dispenser")
                      .Position({1.0f, 2.0f, 3.0f})
                      .Add<RefillRecipe>([&](RefillRecipe& r) {
                          r.linearGrabModule = handle;
                          r.stages = stages;
                          // Starts with permission, so a test can dispense its first card without
                          // calling Refill.
                          r.refillEnabled = true;
                          r.onTakeRecipe.AddListener([this] { ++takes; });
                      });
        scene.Commit();
    }

    // The name of the card in the tray, empty when there is none.
    std::string CardInTray() const {
        // The tray is the dispenser's own transform: a card is in it exactly while it is a child.
        // GetChild(0) needs at least one child, so the count is checked first.
        if (refill->transform().childCount() == 0) return "";
        return refill->transform().GetChild(0).gameObject().name();
    }

    engine::Engine engine;
    UnlockProgress* progress;
    LinearGrabModule* handle;
    MirrorProgressToMovement* follower;
    RefillRecipe* refill;
    int takes = 0;
};

// enabled and progress are the inputs together with the tray's content; dispenses is the expected
// outcome.
struct HandleCase {
    std::string name;
    bool enabled;
    float progress;
    bool cardAlreadyInTray;
    bool dispenses;
};

TEST(RefillRecipe, TheHandleDispensesOnlyWhenPermittedAtRestAndWithAnEmptyTray) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The handle counts as at rest from 0.9 upwards: 0.9f dispenses and the float just below it
    // does not. Not-a-number dispenses too, which fits a test that refuses values below 0.9, since
    // that comparison is false for it. Turning the comparison round would change this case.
    const HandleCase cases[] = {
        {"at rest", true, 1.0f, false, true},
        {"exactly 0.9", true, 0.9f, false, true},
        {"not a number", true, nan, false, true},
        {"just below 0.9", true, std::nextafter(0.9f, 0.0f), false, false},
        {"pulled", true, 0.2f, false, false},
        {"not permitted", false, 1.0f, false, false},
        {"card in the tray", true, 1.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StagedDispenser d({1});
        d.refill->refillEnabled = c.enabled;
        if (c.cardAlreadyInTray) {
            engine::SceneBatch scene(d.engine);
            // Made a child of the dispenser, which is what marks the tray as occupied.
            scene.Object("old card", d.refill->transform());
            scene.Commit();
        }
        d.handle->progressHandler.Invoke(c.progress);
        EXPECT_EQ(d.refill->transform().childCount(), c.cardAlreadyInTray || c.dispenses ? 1 : 0);
        // Permission is spent by dispensing and by nothing else. With a card already in the tray,
        // the handle's report is ignored and the permission remains.
        EXPECT_EQ(d.refill->refillEnabled, c.enabled && !c.dispenses);
        if (c.dispenses) {
            // The suffix shows that the tray holds a clone and not the template from the stage's
            // list.
            EXPECT_EQ(d.CardInTray(), "card 0.0(Clone)");
            const engine::Transform& card = d.refill->transform().GetChild(0);
            EXPECT_EQ(card.position(), glm::vec3(1.0f, 2.0f, 3.0f));
        }
    }
}

TEST(RefillRecipe, AStageWithoutCardsOrOutsideTheListKeepsThePermission) {
    struct Case {
        std::vector<int> cards;
        std::int32_t stage;
    };
    // In order: a stage that exists but has no cards, a stage one past the end, a negative stage,
    // and no stages at all.
    const Case cases[] = {{{1, 0}, 1}, {{1}, 1}, {{1}, -1}, {{}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        StagedDispenser d(c.cards, c.stage);
        d.handle->progressHandler.Invoke(1.0f);
        EXPECT_EQ(d.refill->transform().childCount(), 0);
        EXPECT_TRUE(d.refill->refillEnabled);
    }
}

TEST(RefillRecipe, DispensesACardOfTheCurrentStage) {
    StagedDispenser d({1, 3}, 1);
    d.handle->progressHandler.Invoke(1.0f);
    const std::string card = d.CardInTray();
    // The card is drawn at random, so any of the three from stage 1 is right, while "card 0.0"
    // would mean the wrong stage.
    EXPECT_TRUE(card == "card 1.0(Clone)" || card == "card 1.1(Clone)" || card == "card 1.2(Clone)")
        << card;
}

TEST(RefillRecipe, TakingTheCardRaisesOnTakeRecipeAndNothingIsDispensedUntilARefill) {
    StagedDispenser d({1});
    d.handle->progressHandler.Invoke(1.0f);
    ASSERT_EQ(d.CardInTray(), "card 0.0(Clone)");
    EXPECT_EQ(d.takes, 0);
    // Taking a card is nothing more than giving it another parent; the dispenser notices the child
    // leaving and raises onTakeRecipe at once, without a tick.
    d.refill->transform().GetChild(0).SetParent(nullptr);
    EXPECT_EQ(d.takes, 1);
    // The tray is empty and the handle is at rest, so the spent permission is all that prevents a
    // second card.
    d.handle->progressHandler.Invoke(1.0f);
    EXPECT_EQ(d.refill->transform().childCount(), 0);
    d.refill->Refill();
    d.handle->progressHandler.Invoke(1.0f);
    EXPECT_EQ(d.CardInTray(), "card 0.0(Clone)");
    EXPECT_FALSE(d.refill->refillEnabled);
}

TEST(RefillRecipe, TheSameSeedDispensesTheSameCards) {
    // Each run has a dispenser of its own, so nothing but the seed is shared between runs.
    const auto run = [](std::uint32_t seed) {
        StagedDispenser d({8});
        // Entered before seeding, since the static Seed call names no engine itself.
        engine::EngineScope scope(d.engine);
        engine::Random::Seed(seed);
        std::vector<std::string> cards;
        // Twelve draws from eight cards make it very unlikely that two seeds give the same list,
        // which the last expectation relies on.
        for (int i = 0; i < 12; ++i) {
            d.refill->Refill();
            d.handle->progressHandler.Invoke(1.0f);
            cards.push_back(d.CardInTray());
            // The tray has to be emptied in each round, or the next report from the handle would
            // dispense nothing and the old card's name would be read again.
            d.refill->transform().GetChild(0).SetParent(nullptr);
        }
        return cards;
    };
    const auto first = run(42);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

}  // namespace
