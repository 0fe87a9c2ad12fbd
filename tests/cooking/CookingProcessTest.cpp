/*
 * Cooks recipes frame by frame in a small kitchen and checks when a process completes, restarts or
 * is cancelled, and what becomes of its ingredients. A drop moves an ingredient into the volume's
 * trigger, the volume starts processes for matching recipes, and a running process checks the heat
 * once a frame against a timer kept on the ingredient. A recipe with one entry changes or replaces
 * its ingredient, while one with several entries consumes the volume's shared contents for a
 * single product. Progress is read from exact log texts, so rewording a message breaks these
 * tests.
 */
#include "game/cooking/CookingProcess.h"

#include <gtest/gtest.h>

#include <limits>

#include "CookingFixture.h"

using cooking_test::ExceptionCount;
using cooking_test::Kitchen;

TEST(CookingProcess, CompletesAtTheFirstFrameMoreThanTheDurationAfterItsStart) {
    Kitchen k;
    auto a = k.Kind("A");
    k.AddRecipe("Fry A", {a}, a, 10.0f);
    // Frames before the drop keep the start away from clock zero, so a process that compared the
    // plain clock with the duration would finish early and fail below.
    k.Frame(3);
    k.Drop(a);
    const float start = k.Now();
    // Frames of 0.125 s add up exactly, so this stops on the boundary itself: an elapsed time of
    // 10, not slightly more.
    k.RunUntil(start + 10.0f);
    EXPECT_EQ(k.log.Count("Cooking Done"), 0);  // exactly 10 s is not more than 10 s
    k.Frame();
    EXPECT_EQ(k.log.Count("Cooking Done"), 1);
}

TEST(CookingProcess, OneFrameOutOfRangeRestartsTheTimers) {
    Kitchen k;
    auto a = k.Kind("A");
    k.AddRecipe("Stew", {a, a}, a, 10.0f);
    // Starting by hand after both drops registers both ingredients with one stew. On collision,
    // the first drop would start it and the second would never be registered, so its timer could
    // not be checked.
    k.volume->_cookOnCollision = false;
    Ingredient& one = k.Drop(a);
    Ingredient& two = k.Drop(a);
    k.volume->TryCook();
    const float start = k.Now();
    // Stops one frame short of 9 s, so exactly one check sees the cold heat.
    k.RunUntil(start + 9.0f - cooking_test::kFrame);
    k.heat->temperature = 0.0f;
    k.Frame();  // the check at start + 9 is out of range
    k.heat->temperature = 100.0f;
    const float restart = k.Now();
    EXPECT_FLOAT_EQ(restart, start + 9.0f);
    EXPECT_FLOAT_EQ(one.timeInCookingProcess(), restart);
    EXPECT_FLOAT_EQ(two.timeInCookingProcess(), restart);
    // By now 19 s have passed since the first start, yet nothing is done, because the nine seconds
    // before the gap no longer count.
    k.RunUntil(restart + 10.0f);
    EXPECT_EQ(k.log.Count("Cooking Done"), 0);
    k.Frame();
    EXPECT_EQ(k.log.Count("Cooking Done"), 1);
}

TEST(CookingProcess, HeatRangeIsExclusiveAndNaNIsOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float heat;
        bool inRange;
    };
    // The limits themselves are outside, so 50 and 150 fail while 51 and 149 pass. NaN makes every
    // comparison false: a check that only rejects heat at or below 50 or at or above 150 would let
    // it through.
    const Case cases[] = {{49.0f, false},  {50.0f, false},  {51.0f, true}, {149.0f, true},
                          {150.0f, false}, {151.0f, false}, {nan, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heat);
        Kitchen k;
        k.AddParticleTemplate();
        auto a = k.Kind("A");
        k.AddRecipe("Fry A", {a}, a, 10.0f, 50.0f, 150.0f);
        Ingredient& ingredient = k.Drop(a);
        // The drop only starts the process; its first heat check, which turns the particles on,
        // comes in this frame.
        k.Frame();
        const auto process = ingredient.cookingProcesses().front();
        ASSERT_TRUE(process->particlesActivated());
        const float start = ingredient.timeInCookingProcess();
        k.heat->temperature = c.heat;
        // Two frames, because out of range the timer is set to the current time at each check and
        // must keep up with the clock, while in range it stays at its start.
        k.Frame(2);
        EXPECT_EQ(process->particlesActivated(), c.inRange);
        EXPECT_EQ(static_cast<bool>(process->cookingParticleSystem()), c.inRange);
        EXPECT_FLOAT_EQ(ingredient.timeInCookingProcess(), c.inRange ? start : k.Now());
    }
}

TEST(CookingProcess, TwoRecipesWithDisjointRangesShareOneTimerAndNeverComplete) {
    // At 75 the low recipe is in range, but the high one is not and resets the timer both of them
    // read, so the elapsed time never gets past 2 s. At 125 the roles swap, and at 100, the
    // excluded limit of both, neither is in range.
    for (float heat : {75.0f, 100.0f, 125.0f}) {
        SCOPED_TRACE(heat);
        Kitchen k;
        auto a = k.Kind("A");
        k.AddRecipe("Low", {a}, a, 2.0f, 50.0f, 100.0f);
        k.AddRecipe("High", {a}, a, 2.0f, 100.0f, 150.0f);
        k.heat->temperature = heat;
        Ingredient& ingredient = k.Drop(a);
        EXPECT_EQ(ingredient.cookingProcesses().size(), 2u);
        k.RunFor(30.0f);
        EXPECT_EQ(k.log.Count("Cooking Done"), 0);
        EXPECT_EQ(ingredient.cookingProcesses().size(), 2u);
    }
}

TEST(CookingProcess, SameMeshProductStaysInPlaceAndStartsItsNextRecipeAtOnce) {
    // The three kinds share the default mesh, which is what lets a product be made by changing the
    // ingredient instead of replacing it.
    Kitchen k;
    auto raw = k.Kind("Raw");
    auto cooked = k.Kind("Cooked");
    auto burnt = k.Kind("Burnt");
    auto cook = k.AddRecipe("Cook", {raw}, cooked, 2.0f);
    auto burn = k.AddRecipe("Burn", {cooked}, burnt, 2.0f);
    k.volume->_qualityMultiplier = 0.5f;
    Ingredient& ingredient = k.Drop(raw, glm::vec3(0.25f, 0.0f, 0.0f));
    // A Ref turns false when its object is destroyed, so it shows below that the same object
    // survived the cooking.
    engine::Ref<Ingredient> ref(ingredient);
    const auto cookedLooks =
        cooked->ingredientTemplate->GetComponent<engine::Renderer>()->sharedMaterial();
    const auto rawLooks =
        raw->ingredientTemplate->GetComponent<engine::Renderer>()->sharedMaterial();
    const auto rawTexture = rawLooks->GetTexture("_Texture");

    // With a duration of 2 s the first frame past it is 2.125 s after the drop, and one spare
    // frame follows. The burn starts at 2.125 s and is due at 4.25 s, so the second run, ending at
    // 4.5 s, catches it.
    k.RunFor(2.25f);
    ASSERT_EQ(k.log.Count("Cooking Done"), 1);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ingredient.ingredientSo, cooked);
    EXPECT_FLOAT_EQ(ingredient.quality, 0.5f);
    EXPECT_FLOAT_EQ(ingredient.transform().position().x, 0.25f);
    EXPECT_EQ(k.log.Count("Not Changing Texture"), 0);
    // Recoloured through its own material instance; the assets stay as they were.
    auto* renderer = ingredient.GetComponent<engine::Renderer>();
    EXPECT_TRUE(renderer->HasOwnMaterial());
    EXPECT_EQ(renderer->material()->GetTexture("_Texture"), cookedLooks->GetTexture("_Texture"));
    EXPECT_EQ(renderer->material()->GetColor("_Color"), cookedLooks->GetColor("_Color"));
    EXPECT_EQ(rawLooks->GetTexture("_Texture"), rawTexture);
    // The burn started inside the same completion, before "Cooking Done" was written.
    const auto texts = k.log.texts();
    const auto done = std::find(texts.begin(), texts.end(), "Cooking Done");
    const auto started = std::find(texts.begin(), texts.end(), "Started cooking Burn");
    // Must stop the test here: if the text were missing, the iterator would be the end and the
    // order check would compare a meaningless position.
    ASSERT_NE(started, texts.end());
    EXPECT_LT(started - texts.begin(), done - texts.begin());
    EXPECT_EQ(k.Running(burn), 1u);
    EXPECT_EQ(k.Running(cook), 0u);
    EXPECT_EQ(k.ContentCount(ingredient), 1u);

    k.RunFor(2.25f);
    EXPECT_EQ(k.log.Count("Cooking Done"), 2);
    EXPECT_EQ(ingredient.ingredientSo, burnt);
    // The multiplier applies at each completion: 1 becomes 0.5, then 0.25.
    EXPECT_FLOAT_EQ(ingredient.quality, 0.25f);
}

TEST(CookingProcess, OutputPlaceTakesTheProductAndTheVolumeForgetsItsContents) {
    Kitchen k;
    auto raw = k.Kind("Raw");
    auto cooked = k.Kind("Cooked");
    k.AddRecipe("Cook", {raw}, cooked, 2.0f);
    k.OutputAt(glm::vec3(5.0f, 0.0f, 0.0f));
    Ingredient& first = k.Drop(raw);
    const float start = k.Now();
    Ingredient& second = k.Drop(raw);
    // The second goes in one frame after the first. At start + 2.125 the first has cooked for
    // 2.125 s and completes, while the second stands at exactly 2 s and has to wait one more
    // frame.
    k.RunUntil(start + 2.125f);
    ASSERT_EQ(k.log.Count("Cooking Done"), 1);
    EXPECT_EQ(first.ingredientSo, cooked);
    EXPECT_FLOAT_EQ(first.transform().position().x, 5.0f);
    EXPECT_TRUE(k.contents().empty());  // though the second is still inside
    EXPECT_EQ(second.ingredientSo, raw);
    // Forgetting the contents does not cancel the process, which still completes on the second
    // ingredient in the next frame.
    EXPECT_EQ(second.cookingProcesses().size(), 1u);
    k.Frame();
    EXPECT_EQ(k.log.Count("Cooking Done"), 2);
    EXPECT_FLOAT_EQ(second.transform().position().x, 5.0f);
    EXPECT_TRUE(k.contents().empty());
}

TEST(CookingProcess, MultiIngredientQualityIsTheMeanTimesTheTruncatedQuotient) {
    struct Case {
        const char* name;
        int listed;               // times the recipe lists A
        std::vector<float> as;    // qualities of the As at the start
        std::vector<float> late;  // qualities of the Bs dropped in later
        float expected;
    };
    // The factor is the number of recipe entries divided by the number of wrong ingredients, in
    // whole numbers, and the mean covers the wrong ones too. Two entries and one B give 2, so four
    // ingredients of quality 1 end at 2. Three entries and two Bs give 1, leaving the mean of
    // 0.75, and two entries with three Bs give 0. With no B the mean is kept as it is.
    const Case cases[] = {
        {"A,A; three A and a late B", 2, {1, 1, 1}, {1}, (1 + 1 + 1 + 1) / 4.0f * 2.0f},
        {"A,A; two A, no wrong one", 2, {0.5f, 1}, {}, 0.75f},
        {"A,A,A; two wrong give 3/2 = 1", 3, {1, 0.5f}, {1, 0.5f}, 0.75f},
        {"A,A; more wrong than entries give 0", 2, {1}, {1, 1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k;
        auto a = k.Kind("A");
        auto b = k.Kind("B");
        auto stew = k.Kind("Stew", std::make_shared<engine::Mesh>("Bowl"));
        k.AddRecipe("Stew", std::vector(static_cast<std::size_t>(c.listed), a), stew, 5.0f);
        std::vector<engine::Ref<Ingredient>> all;
        // The first A starts the stew and the others join it through the shared list. The Bs have
        // to come afterwards, because a B already in the volume would stop the recipe from
        // matching.
        for (float q : c.as) {
            Ingredient& i = k.Make(a);
            i.quality = q;
            // The As lie 0.1 apart, so the product's position tells the first of them from the
            // rest.
            k.Put(i, glm::vec3(0.1f * static_cast<float>(all.size()), 0.0f, 0.0f));
            all.emplace_back(i);
        }
        for (float q : c.late) {
            Ingredient& i = k.Make(b);
            i.quality = q;
            k.Put(i);
            all.emplace_back(i);
        }
        ASSERT_EQ(k.volume->cookingProcesses().size(), 1u);
        EXPECT_EQ(k.volume->cookingProcesses().front()->ingredients->size(), all.size());
        k.RunFor(6.0f);
        EXPECT_EQ(k.log.Count("Cooking Done"), 1);
        for (const auto& i : all) EXPECT_FALSE(i);
        const auto products = k.OfKind(stew);
        ASSERT_EQ(products.size(), 1u);
        EXPECT_FLOAT_EQ(products[0]->quality, c.expected);
        // Made where the first ingredient lay, inside the trigger, which then lists it once.
        EXPECT_FLOAT_EQ(products[0]->transform().position().x, 0.0f);
        EXPECT_EQ(k.ContentCount(*products[0]), 1u);
        EXPECT_EQ(k.contents().size(), 1u);
    }
}

TEST(CookingProcess, MultiIngredientProductGoesToTheOutputPlace) {
    Kitchen k;
    auto a = k.Kind("A");
    auto stew = k.Kind("Stew");
    k.AddRecipe("Stew", {a, a}, stew, 1.0f);
    k.OutputAt(glm::vec3(5.0f, 1.0f, 0.0f));
    // One A is enough for a recipe that lists A twice, since the match looks at kinds and not at
    // how many there are.
    k.Drop(a);
    k.RunFor(1.5f);
    const auto products = k.OfKind(stew);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]->transform().position(), glm::vec3(5.0f, 1.0f, 0.0f));
    EXPECT_EQ(products[0]->transform().parent(), nullptr);
    EXPECT_TRUE(k.contents().empty());
}

TEST(CookingProcess, WithoutParticleTemplateLogsOncePerFramePerProcess) {
    for (int stepsPerFrame : {1, 4}) {
        SCOPED_TRACE(stepsPerFrame);
        Kitchen k;
        // With four physics steps to a frame, a check tied to the step would log 5 x 4 x 2 = 40
        // lines instead of 5 x 2 = 10.
        k.engine.SetFixedDeltaTime(cooking_test::kFrame / static_cast<float>(stepsPerFrame));
        auto a = k.Kind("A");
        k.AddRecipe("Low", {a}, a, 100.0f, 50.0f, 150.0f);
        k.AddRecipe("High", {a}, a, 100.0f, 0.0f, 200.0f);
        k.Drop(a);
        // Drops what was logged up to the start, so only the five frames below are counted.
        k.log.Clear();
        k.Frame(5);
        EXPECT_EQ(k.log.Count("no cooking particles"), 10);
    }
}

TEST(CookingProcess, ParticlesFollowTheFirstIngredientWhileInRange) {
    Kitchen k;
    auto& effectTemplate = k.AddParticleTemplate();
    auto a = k.Kind("A");
    k.AddRecipe("Fry A", {a}, a, 100.0f);
    Ingredient& ingredient = k.Drop(a, glm::vec3(0.25f, 0.0f, 0.0f));
    const auto process = ingredient.cookingProcesses().front();
    EXPECT_FALSE(process->cookingParticleSystem());  // the first check comes a frame later
    k.Frame();
    engine::Ref<engine::ParticleSystem> effect = process->cookingParticleSystem();
    ASSERT_TRUE(effect);
    EXPECT_NE(effect.get(), &effectTemplate);
    EXPECT_EQ(effect->transform().parent(), &k.volume->transform());
    EXPECT_FLOAT_EQ(effect->transform().position().x, 0.25f);
    // Still inside the trigger, so the process runs on and only the effect has to move.
    ingredient.transform().SetPosition(glm::vec3(-0.5f, 0.0f, 0.0f));
    k.Frame();
    EXPECT_FLOAT_EQ(effect->transform().position().x, -0.5f);
    // The effect is moved, not copied afresh for each frame.
    EXPECT_EQ(process->cookingParticleSystem(), effect);
    k.heat->temperature = 500.0f;
    k.Frame();
    EXPECT_FALSE(effect);
    EXPECT_FALSE(process->particlesActivated());
    EXPECT_EQ(k.log.Count("no cooking particles"), 0);
}

TEST(CookingProcess, CancelledProcessEndsAtItsNextResumptionAndADropStartsAFreshOne) {
    Kitchen k;
    auto a = k.Kind("A");
    k.AddRecipe("Fry A", {a}, a, 10.0f);
    Ingredient& ingredient = k.Drop(a);
    k.Frame(8);
    // Cancelled in the trigger notification; the loop ends at its next resumption, which comes
    // later in the same frame.
    k.TakeOut(ingredient);
    EXPECT_EQ(k.log.Count("Aborted cooking Fry A"), 1);
    EXPECT_EQ(k.log.Count("No Cooking Volume"), 1);
    // More frames would repeat the message if the cancelled loop were still running.
    k.Frame(3);
    EXPECT_EQ(k.log.Count("No Cooking Volume"), 1);
    k.Put(ingredient);
    EXPECT_EQ(k.log.Count("Started cooking Fry A"), 2);
    // The second in the pan before the removal is lost: the new process counts from this entry.
    EXPECT_FLOAT_EQ(ingredient.timeInCookingProcess(), k.Now());
}

TEST(CookingProcess, DestroyedVolumeLeavesItsProcessesToEndByThemselves) {
    Kitchen k;
    auto a = k.Kind("A");
    k.AddRecipe("Fry A", {a}, a, 10.0f);
    Ingredient& ingredient = k.Make(a);
    k.Put(ingredient);
    // Destroying takes effect at the end of the frame, so the loop still finds its volume once
    // more.
    engine::Object::Destroy(k.volume->gameObject());
    k.Frame();  // the volume goes at the end of this frame
    EXPECT_EQ(k.log.Count("No Cooking Volume"), 0);
    // The loop outlives the volume; on resuming it finds it gone, logs that once and stops.
    k.Frame();
    EXPECT_EQ(k.log.Count("No Cooking Volume"), 1);
    k.Frame(3);
    EXPECT_EQ(k.log.Count("No Cooking Volume"), 1);
    EXPECT_EQ(ingredient.cookingProcesses().size(), 1u);  // abandoned, still listed
    EXPECT_EQ(ExceptionCount(k.log), 0);
}

TEST(CookingProcess, IngredientDestroyedElsewhereEndsItsProcessesAsCancelled) {
    enum class How { Object, Component };
    for (How how : {How::Object, How::Component}) {
        SCOPED_TRACE(static_cast<int>(how));
        Kitchen k;
        auto a = k.Kind("A");
        k.AddRecipe("Fry A", {a}, a, 2.0f);
        k.AddRecipe("Stew", {a, a}, a, 2.0f);
        // The lookup now repeats on each step, so a destroyed ingredient left in the contents
        // could start its recipes again. Single aborts and an empty process list show that it does
        // not.
        k.volume->_continousUpdate = true;
        Ingredient& ingredient = k.Drop(a);
        ASSERT_EQ(ingredient.cookingProcesses().size(), 2u);
        k.Frame();
        if (how == How::Object) {
            engine::Object::Destroy(ingredient.gameObject());
        } else {
            // Only the component goes. The body and its collider stay in the trigger, so no exit
            // notification comes to do the cleaning up.
            engine::Object::Destroy(ingredient);
        }
        k.RunFor(5.0f);
        EXPECT_EQ(k.log.Count("Aborted cooking Fry A"), 1);
        EXPECT_EQ(k.log.Count("Aborted cooking Stew"), 1);
        EXPECT_EQ(k.log.Count("Cooking Done"), 0);
        EXPECT_TRUE(k.volume->cookingProcesses().empty());
        EXPECT_TRUE(k.contents().empty());
        EXPECT_EQ(ExceptionCount(k.log), 0);
    }
}

TEST(CookingProcess, IngredientConsumedByAnotherProcessInTheSameFrameDoesNotCompleteTwice) {
    Kitchen k;
    auto a = k.Kind("A");
    auto fried = k.Kind("Fried", std::make_shared<engine::Mesh>("Flat"));
    auto stew = k.Kind("Stew", std::make_shared<engine::Mesh>("Bowl"));
    // The stew starts first (pass 1), so its loop acts first in the frame both are due.
    k.AddRecipe("Fry A", {a}, fried, 2.0f);
    k.AddRecipe("Stew", {a, a}, stew, 2.0f);
    k.OutputAt(glm::vec3(5.0f, 0.0f, 0.0f));
    k.Drop(a);
    // Both processes began with the same drop and last 2 s, so they fall due in the same frame,
    // where the stew takes the ingredient and the fry is cancelled.
    k.RunFor(3.0f);
    EXPECT_EQ(k.log.Count("Cooking Done"), 1);
    EXPECT_EQ(k.log.Count("Aborted cooking Fry A"), 1);
    EXPECT_EQ(k.OfKind(stew).size(), 1u);
    EXPECT_TRUE(k.OfKind(fried).empty());
    // This is the line a completing fry writes when the product's mesh differs, so its absence
    // shows the fry never got as far as its product.
    EXPECT_EQ(k.log.Count("Not Changing Texture"), 0);
    EXPECT_EQ(ExceptionCount(k.log), 0);
}

TEST(CookingProcess, ReplacedProductWithoutOutputPlaceTakesTheOldPoseAndIsListedOnce) {
    Kitchen k;
    auto raw = k.Kind("Raw");
    auto fried = k.Kind("Fried", std::make_shared<engine::Mesh>("Flat"));
    k.AddRecipe("Fry", {raw}, fried, 2.0f);
    k.volume->_qualityMultiplier = 0.5f;
    Ingredient& ingredient = k.Make(raw);
    ingredient.quality = 0.8f;
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    ingredient.transform().SetRotation(turned);
    k.Put(ingredient, glm::vec3(0.25f, 0.5f, 0.0f));
    engine::Ref<Ingredient> old(ingredient);
    k.RunFor(2.25f);
    ASSERT_EQ(k.log.Count("Cooking Done"), 1);
    EXPECT_EQ(k.log.Count("Not Changing Texture"), 1);
    EXPECT_FALSE(old);
    const auto products = k.OfKind(fried);
    ASSERT_EQ(products.size(), 1u);
    Ingredient& product = *products[0];
    // 0.8 times the volume's multiplier of 0.5.
    EXPECT_FLOAT_EQ(product.quality, 0.4f);
    EXPECT_TRUE(product.cookingProcesses().empty());
    EXPECT_NEAR(glm::distance(product.transform().position(), glm::vec3(0.25f, 0.5f, 0.0f)), 0.0f,
                1e-6f);
    // Two unit quaternions have a dot product of 1 when they are equal.
    EXPECT_NEAR(glm::dot(product.transform().rotation(), turned), 1.0f, 1e-5f);
    // Gives the trigger time to report the product's own entry, which must not list it a second
    // time.
    k.Frame(2);
    EXPECT_EQ(k.ContentCount(product), 1u);
    EXPECT_EQ(k.contents().size(), 1u);
    // One collider's exit removes one listing, so an empty list afterwards also rules out a
    // duplicate.
    k.TakeOut(product);
    EXPECT_TRUE(k.contents().empty());
    EXPECT_EQ(ExceptionCount(k.log), 0);
}

TEST(CookingProcess, ReplacedProductGoesToTheOutputPlace) {
    Kitchen k;
    auto raw = k.Kind("Raw");
    auto fried = k.Kind("Fried", std::make_shared<engine::Mesh>("Flat"));
    k.AddRecipe("Fry", {raw}, fried, 2.0f);
    k.OutputAt(glm::vec3(5.0f, 0.0f, 0.0f));
    k.Drop(raw);
    k.RunFor(2.25f);
    const auto products = k.OfKind(fried);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_FLOAT_EQ(products[0]->transform().position().x, 5.0f);
    EXPECT_TRUE(k.contents().empty());
    // The replaced ingredient is gone from the trigger by now, and nothing that follows from this
    // may list the product, which lies outside.
    k.Frame(2);
    EXPECT_TRUE(k.contents().empty());
}

TEST(CookingProcess, RecipeWithoutProductFailsWithoutConsumingItsIngredients) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        Kitchen k;
        auto a = k.Kind("A");
        // The two forms take different paths at completion, one working on a single ingredient and
        // the other on the whole contents, so each has to fail before it uses anything up.
        k.AddRecipe("Nothing", multi ? std::vector{a, a} : std::vector{a}, nullptr, 1.0f);
        engine::Ref<Ingredient> ingredient(k.Drop(a));
        k.RunFor(1.5f);
        // At least one, since how often the failure is logged does not matter here.
        EXPECT_GE(ExceptionCount(k.log), 1);
        EXPECT_EQ(k.log.Count("Cooking Done"), 0);
        ASSERT_TRUE(ingredient);
        EXPECT_EQ(ingredient->ingredientSo, a);
        EXPECT_EQ(k.ContentCount(*ingredient), 1u);
    }
}
