/*
 * Checks which recipes a volume starts for the things in its trigger and when it cancels them.
 * Entries and exits maintain a contents list, and a lookup over that list follows them, or runs on
 * a physics step or through TryCook, trying multi-ingredient recipes before single ones. A
 * multi-ingredient process works on the volume's own list, so later arrivals join it, but only
 * ingredients registered at its start cancel it by leaving. Several tests turn cooking on
 * collision off to fill the volume first and choose the moment of the lookup.
 */
#include "game/cooking/CookingVolume.h"

#include <gtest/gtest.h>

#include "CookingFixture.h"

using cooking_test::Kitchen;

TEST(CookingVolume, EmptyVolumeStartsNothingWhateverTheFlags) {
    struct Flags {
        bool cookOnCollision, continousUpdate, active;
    };
    const Flags cases[] = {{false, false, true},
                           {true, false, true},
                           {false, true, true},
                           {true, true, true},
                           {true, true, false}};
    for (const Flags& f : cases) {
        SCOPED_TRACE(testing::Message() << f.cookOnCollision << f.continousUpdate << f.active);
        Kitchen k;
        auto a = k.Kind("A");
        k.AddRecipe("Single", {a}, a);
        // The rule that every content must be of a listed kind holds trivially when there are no
        // contents, so this recipe would start if emptiness were not ruled out separately.
        k.AddRecipe("Multi", {a, a}, a);
        k.AddRecipe("Empty", {}, a);  // lists no kind: not supported, never starts
        k.volume->_cookOnCollision = f.cookOnCollision;
        k.volume->_continousUpdate = f.continousUpdate;
        k.volume->active = f.active;
        // Asks for a lookup directly, so for the active cases it is the empty contents, not the
        // lack of a lookup, that keeps everything from starting.
        k.volume->TryCook();
        k.Frame(5);
        EXPECT_EQ(k.log.CountContaining("Started cooking"), 0);
        EXPECT_TRUE(k.volume->cookingProcesses().empty());
    }
}

TEST(CookingVolume, SecondIngredientOfAKindGetsItsOwnProcessAndTheFirstKeepsItsTimer) {
    Kitchen k;
    auto a = k.Kind("A");
    auto recipe = k.AddRecipe("Fry A", {a}, a);
    Ingredient& first = k.Drop(a);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 1);
    const float firstStart = first.timeInCookingProcess();
    EXPECT_FLOAT_EQ(firstStart, k.Now());
    // Together with the second drop's own frame this puts the two starts five frames, or 0.625 s,
    // apart, enough to tell the timers from each other.
    k.Frame(4);
    Ingredient& second = k.Drop(a);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 2);
    EXPECT_EQ(k.Running(recipe), 2u);
    EXPECT_FLOAT_EQ(first.timeInCookingProcess(), firstStart);
    EXPECT_FLOAT_EQ(second.timeInCookingProcess(), k.Now());
    ASSERT_EQ(first.cookingProcesses().size(), 1u);
    ASSERT_EQ(second.cookingProcesses().size(), 1u);
    EXPECT_NE(first.cookingProcesses()[0], second.cookingProcesses()[0]);
}

TEST(CookingVolume, TakingOutCancelsEachOfItsProcessesOnceAndLooksUpAgain) {
    Kitchen k;
    auto a = k.Kind("A");
    auto slow = k.AddRecipe("Slow A", {a}, a, 10.0f, 50.0f, 150.0f);
    auto fast = k.AddRecipe("Hot A", {a}, a, 10.0f, 60.0f, 160.0f);
    auto stew = k.AddRecipe("Stew", {a, a}, a);
    Ingredient& one = k.Drop(a);
    Ingredient& two = k.Drop(a);
    // The stew started with the first A and took in the second through the shared list; the
    // second entry re-found the running stew and ended pass 1.
    EXPECT_EQ(k.log.Count("Started cooking Stew"), 1);
    // Its own two single recipes plus the stew it started.
    EXPECT_EQ(one.cookingProcesses().size(), 3u);
    EXPECT_EQ(two.cookingProcesses().size(), 2u);  // the stew never registered it
    // From here the log holds only what the removal causes.
    k.log.Clear();
    k.TakeOut(one);
    EXPECT_EQ(k.log.Count("Aborted cooking Slow A"), 1);
    EXPECT_EQ(k.log.Count("Aborted cooking Hot A"), 1);
    EXPECT_EQ(k.log.Count("Aborted cooking Stew"), 1);
    EXPECT_TRUE(one.cookingProcesses().empty());
    // The lookup after leaving starts the stew again over what is left.
    EXPECT_EQ(k.log.Count("Started cooking Stew"), 1);
    EXPECT_EQ(k.Running(stew), 1u);
    // These two belong to the A that stayed. Single recipes run once per ingredient, so cancelling
    // those of the first does not touch them.
    EXPECT_EQ(k.Running(slow), 1u);
    EXPECT_EQ(k.Running(fast), 1u);
    EXPECT_EQ(k.contents().size(), 1u);
}

TEST(CookingVolume, MultiIngredientRecipeNeedsEveryContentOfEveryListedKind) {
    struct Case {
        const char* name;
        int as, bs;
        bool listsAB;  // else A twice
        bool starts;
    };
    // Each content has to be of every kind listed, and numbers are not compared. A listed twice is
    // still one kind, so one, three or five As all start it, while a single B among them prevents
    // it. With A and B listed, an A would have to be a B as well, so nothing in the volume can
    // match.
    const Case cases[] = {
        {"A,B over A and B", 1, 1, true, false}, {"A,B over only A", 2, 0, true, false},
        {"A,A over one A", 1, 0, false, true},   {"A,A over three A", 3, 0, false, true},
        {"A,A over five A", 5, 0, false, true},  {"A,A over A and B", 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k;
        auto a = k.Kind("A");
        auto b = k.Kind("B");
        auto recipe = k.AddRecipe("Mix", c.listsAB ? std::vector{a, b} : std::vector{a, a}, a);
        // On collision the first A would start the recipe alone, and the later ones would not be
        // registered with it.
        k.volume->_cookOnCollision = false;
        for (int i = 0; i < c.bs; ++i) k.Drop(b);
        for (int i = 0; i < c.as; ++i) k.Drop(a);
        k.volume->TryCook();
        ASSERT_EQ(k.Running(recipe), c.starts ? 1u : 0u);
        if (c.starts) {
            // One process over the volume's own list, registered with every A.
            const auto& process = k.volume->cookingProcesses().front();
            EXPECT_EQ(process->ingredients.get(), &k.volume->volumeContents());
            for (const auto& entry : k.contents()) EXPECT_EQ(entry->cookingProcesses().size(), 1u);
        }
    }
}

// Joining the list makes an ingredient part of the outcome, but being registered is what ties the
// process to its presence.
TEST(CookingVolume, LaterIngredientJoinsTheSharedListButOnlyStartersCancelIt) {
    Kitchen k;
    auto a = k.Kind("A");
    auto b = k.Kind("B");
    auto stew = k.AddRecipe("Stew", {a, a}, a);
    k.volume->_cookOnCollision = false;
    Ingredient& a1 = k.Drop(a);
    Ingredient& a2 = k.Drop(a);
    k.volume->TryCook();
    ASSERT_EQ(k.Running(stew), 1u);
    const auto process = k.volume->cookingProcesses().front();
    Ingredient& late = k.Drop(b);
    ASSERT_EQ(process->ingredients->size(), 3u);
    EXPECT_EQ(process->ingredients->back().get(), &late);
    EXPECT_TRUE(late.cookingProcesses().empty());

    struct Step {
        Ingredient* out;
        int aborts;  // "Aborted cooking Stew" so far
        std::size_t listed;
    };
    // The B leaves without effect. The first A cancels the stew, and with cooking on collision off
    // no lookup restarts it over the A that is left, so that one's exit finds nothing to abort and
    // the count stays at 1.
    const Step steps[] = {{&late, 0, 2}, {&a1, 1, 1}, {&a2, 1, 0}};
    for (const Step& s : steps) {
        k.TakeOut(*s.out);
        EXPECT_EQ(k.log.Count("Aborted cooking Stew"), s.aborts);
        EXPECT_EQ(k.contents().size(), s.listed);
    }
    EXPECT_EQ(k.Running(stew), 0u);
}

TEST(CookingVolume, TwoCollidersListAnIngredientTwiceButItGetsOneProcessPerRecipe) {
    Kitchen k;
    auto a = k.Kind("A");
    auto recipe = k.AddRecipe("Fry A", {a}, a);
    Ingredient& ingredient = k.Make(a);
    // Each collider of the body enters and leaves the trigger separately, which is why one
    // ingredient can be listed twice.
    auto& extra = ingredient.gameObject().AddComponent<engine::SphereCollider>();
    extra.SetRadius(0.05f);
    k.Put(ingredient);
    EXPECT_EQ(k.ContentCount(ingredient), 2u);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 1);
    EXPECT_EQ(k.Running(recipe), 1u);
    k.TakeOut(ingredient);
    EXPECT_EQ(k.ContentCount(ingredient), 0u);
    // Each collider leaves on its own: the first exit cancels, and its lookup finds the ingredient
    // still listed once and starts it afresh; the second exit cancels that one.
    EXPECT_EQ(k.log.Count("Aborted cooking Fry A"), 2);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 2);
    EXPECT_EQ(k.Running(recipe), 0u);
    EXPECT_TRUE(ingredient.cookingProcesses().empty());
}

TEST(CookingVolume, ContinuousLookupStartsNothingNewForACookingIngredient) {
    Kitchen k;
    auto a = k.Kind("A");
    k.AddRecipe("Fry A", {a}, a);
    k.volume->_cookOnCollision = false;
    k.volume->_continousUpdate = true;
    Ingredient& ingredient = k.Drop(a);
    k.Frame();  // the entry is delivered after the step's lookup; the next step starts it
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 1);
    const float start = ingredient.timeInCookingProcess();
    // Twenty more lookups find the ingredient already cooking; a restart would show as a second
    // log line or a moved timer.
    k.Frame(20);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 1);
    EXPECT_FLOAT_EQ(ingredient.timeInCookingProcess(), start);
}

TEST(CookingVolume, InactiveVolumeTracksContentsAndCancelsButStartsNothing) {
    Kitchen k;
    auto a = k.Kind("A");
    auto recipe = k.AddRecipe("Fry A", {a}, a);
    Ingredient& ingredient = k.Drop(a);
    ASSERT_EQ(k.Running(recipe), 1u);
    // Switched off only after the first process has started, so there is something left to cancel.
    k.volume->active = false;
    k.volume->_continousUpdate = true;
    Ingredient& other = k.Drop(a);
    EXPECT_EQ(k.ContentCount(other), 1u);
    EXPECT_TRUE(other.cookingProcesses().empty());
    k.TakeOut(ingredient);
    EXPECT_EQ(k.log.Count("Aborted cooking Fry A"), 1);
    EXPECT_EQ(k.Running(recipe), 0u);
    // The second A is still inside and the lookup is set to repeat on each step, so only the
    // inactive flag keeps it from starting.
    k.Frame(5);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 1);
}

TEST(CookingVolume, RunningMultiIngredientRecipeEndsTheFirstPass) {
    // Both stews match; with the first one running, the second is not examined again.
    struct Case {
        int cancelled;  // index of the stew cancelled before the next lookup
        bool firstRuns, secondRuns;
    };
    // With the second stew cancelled, the lookup meets the first one running and stops there, so
    // the second stays off. With the first cancelled, it is started again before the lookup
    // reaches the second, which never stopped.
    const Case cases[] = {{1, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelled);
        Kitchen k;
        auto a = k.Kind("A");
        auto first = k.AddRecipe("Stew", {a, a}, a);
        auto second = k.AddRecipe("Soup", {a, a, a}, a);
        k.volume->_cookOnCollision = false;
        k.Drop(a);
        k.volume->TryCook();
        ASSERT_EQ(k.Running(first), 1u);
        ASSERT_EQ(k.Running(second), 1u);
        // Held by value, because cancelling takes the process out of the list it is read from. The
        // index works because processes are listed in the order they started, which is the order
        // of the recipes.
        auto victim = k.volume->cookingProcesses()[static_cast<std::size_t>(c.cancelled)];
        victim->Cancel();
        k.volume->TryCook();
        EXPECT_EQ(k.Running(first), c.firstRuns ? 1u : 0u);
        EXPECT_EQ(k.Running(second), c.secondRuns ? 1u : 0u);
    }
}

TEST(CookingVolume, KindsAreAssetsNotNames) {
    Kitchen k;
    auto tomato = k.Kind("Tomato");
    // A separate asset with the same name, which the recipe must not accept.
    auto lookalike = k.Kind("Tomato");
    auto recipe = k.AddRecipe("Fry tomato", {tomato}, tomato);
    Ingredient& named = k.Make(tomato);
    // The other way round: a renamed object still counts as its kind.
    named.gameObject().SetName("Cherry");
    k.Put(named);
    Ingredient& impostor = k.Drop(lookalike);
    EXPECT_EQ(named.cookingProcesses().size(), 1u);
    EXPECT_TRUE(impostor.cookingProcesses().empty());
    EXPECT_EQ(k.Running(recipe), 1u);
}

TEST(CookingVolume, OrderOfKindsMakesDifferentRecipesThatMatchAlike) {
    Kitchen k;
    auto a = k.Kind("A");
    auto b = k.Kind("B");
    auto ab = k.AddRecipe("AB", {a, b}, a);
    auto ba = k.AddRecipe("BA", {b, a}, a);
    k.volume->_cookOnCollision = false;
    // A single A is enough, since it fails on the B in either order.
    k.Drop(a);
    k.volume->TryCook();
    // Neither matches a volume holding anything, whatever the order; they stay two recipes.
    EXPECT_EQ(k.Running(ab), 0u);
    EXPECT_EQ(k.Running(ba), 0u);
    EXPECT_NE(ab, ba);
}

TEST(CookingVolume, EnableParticlesCopiesTheTemplateUnderTheVolume) {
    Kitchen k;
    // Without a template the result is an empty reference, not a failure.
    EXPECT_FALSE(k.volume->EnableParticles(glm::vec3(1.0f)));
    k.AddParticleTemplate();
    // Raising the volume tells world from local positions: 1.5 taken as local to the volume would
    // read back as 2.5.
    k.volume->transform().SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    auto effect = k.volume->EnableParticles(glm::vec3(0.5f, 1.5f, 0.0f));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform().parent(), &k.volume->transform());
    EXPECT_FLOAT_EQ(effect->transform().position().x, 0.5f);
    EXPECT_FLOAT_EQ(effect->transform().position().y, 1.5f);
    EXPECT_TRUE(effect->isPlaying());
}

TEST(CookingVolume, IngredientGoingThisFrameIsLeftOutOfAMultiIngredientStart) {
    Kitchen k;
    auto a = k.Kind("A");
    auto b = k.Kind("B");
    auto stew = k.Kind("Stew");
    auto recipe = k.AddRecipe("Stew", {b, b}, stew, 2.0f);
    k.volume->_cookOnCollision = false;
    Ingredient& going = k.Drop(a);
    Ingredient& kept = k.Drop(b);
    // The A is only marked here and stays in the contents until the frame ends. Were it still
    // considered, its kind would stop the recipe from matching.
    engine::Object::Destroy(going.gameObject());
    k.volume->TryCook();
    ASSERT_EQ(k.Running(recipe), 1u);
    // Not being registered is what keeps its disappearance from cancelling the stew.
    EXPECT_TRUE(going.cookingProcesses().empty());
    EXPECT_EQ(kept.cookingProcesses().size(), 1u);
    k.Frame();  // the A goes; the stew it never held back runs on
    EXPECT_EQ(k.log.Count("Aborted cooking Stew"), 0);
    EXPECT_EQ(k.Running(recipe), 1u);
    k.RunFor(2.5f);
    EXPECT_EQ(k.log.Count("Cooking Done"), 1);
    const auto products = k.OfKind(stew);
    ASSERT_EQ(products.size(), 1u);
    // Counting the A as wrong would have given a factor of 2 / 1 and a quality of 2.
    EXPECT_FLOAT_EQ(products[0]->quality, 1.0f);  // no wrong ingredient was counted
    EXPECT_EQ(cooking_test::ExceptionCount(k.log), 0);
}
