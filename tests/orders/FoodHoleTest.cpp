/*
 * Checks how a hatch scores the food inside it against the current order when its door closes. The
 * tests build the rig, place an order and food, let physics settle so that the hatch lists what it
 * holds, then move the door. Passing below 0.9 arms the hatch, and the next pass above 0.9 makes
 * the check and disarms it. The outcome is read in two places: the logged check line and the
 * values the success event put into results. Further tests cover destroyed ingredients, separate
 * engines and two hatches on one door.
 */
#include "game/orders/FoodHole.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "tests/orders/HatchRig.h"

using engine::GameObject;
using namespace hatch_test;

namespace {

// One order and hatch content with the expected outcome. An ingredient that matches a wanted entry
// not yet used up adds 1, another one subtracts 1, and a wanted entry left unfilled subtracts
// nothing.
struct DeliveryCase {
    const char* what;
    std::string order;     // one letter per wanted kind
    std::string contents;  // one letter per ingredient in the hatch
    int score;
    // The score divided by the order size with the fraction dropped: 1 of 2 gives 0, not 0.5, and
    // -2 of 2 gives -1.
    float result;
};

class HatchDelivery : public Hatch, public ::testing::WithParamInterface<DeliveryCase> {
protected:
    // Letters other than A and B all map to c, so a mistyped letter in a case silently becomes a
    // C.
    Kind KindOf(char letter) const { return letter == 'A' ? a : letter == 'B' ? b : c; }
};

TEST_P(HatchDelivery, ScoresTheContentsAgainstTheOrderWhenTheDoorCloses) {
    const DeliveryCase& d = GetParam();
    Build();
    std::vector<Kind> order;
    for (char k : d.order) order.push_back(KindOf(k));
    Order(order);
    // Food is set 0.2 apart so the pieces do not share a spot: "ABC" lands at about -0.3, -0.1 and
    // 0.1.
    float x = -0.3f;
    for (char k : d.contents) {
        Food(KindOf(k), {x, 0, 0});
        x += 0.2f;
    }
    TakeDoor();
    // Asserted before the door moves, so that food the hatch failed to pick up is not mistaken for
    // a scoring error.
    ASSERT_EQ(hole->ingredients().size(), d.contents.size());
    EXPECT_TRUE(results.empty());
    OpenAndClose();
    const int wanted = static_cast<int>(d.order.size());
    // Comparing the whole list also proves that one opening and closing makes exactly one check.
    EXPECT_EQ(CheckLines(),
              (std::vector<std::string>{CheckLine(wanted, static_cast<int>(d.contents.size()),
                                                  d.score, d.score == wanted)}));
    EXPECT_EQ(results, (std::vector<float>{d.result}));
    EXPECT_EQ(hole->ingredients().size(), d.contents.size());          // the check destroys nothing
    EXPECT_EQ(FoodHole::wantedIngredients()->size(), d.order.size());  // nor clears the order
}

// AB_ABC scores 1 + 1 - 1 = 1, and 1 of 2 becomes 0. In A_AA the first A uses up the only wanted
// entry, so the second costs 1 and the score is 0. AB_BA shows that sequence does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, HatchDelivery,
                         ::testing::Values(DeliveryCase{"AB_AB", "AB", "AB", 2, 1.0f},
                                           DeliveryCase{"AB_BA", "AB", "BA", 2, 1.0f},
                                           DeliveryCase{"AB_A", "AB", "A", 1, 0.0f},
                                           DeliveryCase{"AB_ABC", "AB", "ABC", 1, 0.0f},
                                           DeliveryCase{"A_BC", "A", "BC", -2, -2.0f},
                                           DeliveryCase{"AA_A", "AA", "A", 1, 0.0f},
                                           DeliveryCase{"AA_AA", "AA", "AA", 2, 1.0f},
                                           DeliveryCase{"AB_CC", "AB", "CC", -2, -1.0f},
                                           DeliveryCase{"A_AA", "A", "AA", 0, 0.0f}),
                         [](const auto& param) { return std::string(param.param.what); });

// Each engine has an order of its own: one set in another engine is not scored here, and the
// static facade reads the order of whichever engine is current.
TEST_F(Hatch, AnOrderSetInAnotherEngineIsNotScoredHere) {
    Build();
    engine::Engine other;  // current on this thread from here on
    auto& otherGoal = engine::SceneBatch(other).Object("goal").Add<SetGoalRecipe>();
    *otherGoal.wantedIngredients = {b};
    // Publishes the goal's list as the order of the other engine; the next line shows that the
    // rig's engine still has none.
    otherGoal.UpdateFoodHole();
    EXPECT_FALSE(FoodHole::WantedIngredientsIn(engine));
    Food(a);
    TakeDoor();
    OpenAndClose();
    EXPECT_TRUE(CheckLines().empty());  // nothing ordered in this engine

    Order({a});
    OpenAndClose();
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(1, 1, 1, true)}));
    EXPECT_EQ(*FoodHole::WantedIngredientsIn(other), (std::vector<Kind>{b}));
    // Compares pointers, not contents: the facade hands out the very list the goal holds.
    EXPECT_EQ(FoodHole::wantedIngredients().get(), otherGoal.wantedIngredients.get());
    // Makes the rig's engine current until the test ends, so the same static call now yields its
    // order.
    const engine::Engine::Scope scope(engine);
    EXPECT_EQ(*FoodHole::wantedIngredients(), (std::vector<Kind>{a}));
}

// The check line byte for byte: carriage return, line feed, eight spaces, nothing between pieces.
TEST_F(Hatch, TheCheckLineIsWrittenExactly) {
    Build();
    Order({a});
    Food(b, {-0.2f, 0, 0});
    Food(c, {0.2f, 0, 0});
    TakeDoor();
    OpenAndClose();
    // Spelled out instead of built with CheckLine, so the text itself is pinned. Neither b nor c
    // is wanted, hence -1 - 1 = -2 over an order of 1. The space after \x0a also ends that escape,
    // which would otherwise swallow following hex digits.
    EXPECT_EQ(CheckLines(),
              (std::vector<std::string>{
                  "-------FoodHole------\x0d\x0a        Wanted: 1Current: 2Score: -2/1Perfect: "
                  "False--------------------"}));
    EXPECT_EQ(results, (std::vector<float>{-2.0f}));
}

TEST_F(Hatch, AnIngredientWithTwoCollidersInsideIsDeliveredTwice) {
    Build();
    Order({a, a});
    // The last argument gives the one ingredient a second collider. The hatch then lists it twice,
    // which fills both wanted entries: 2 of 2.
    Food(a, kHatch, true);
    TakeDoor();
    EXPECT_EQ(hole->ingredients().size(), 2u);
    OpenAndClose();
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(2, 2, 2, true)}));
    EXPECT_EQ(results, (std::vector<float>{1.0f}));
}

TEST_F(Hatch, AnIngredientThatLeavesIsNoLongerDelivered) {
    Build();
    Order({a});
    Ingredient& wrong = Food(b, {0.2f, 0, 0});
    Food(a);
    hand.Settle();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    // Moves the wrong ingredient out of the hatch. Had it stayed listed, the score would be 1 - 1
    // = 0 and the result 0 instead of 1.
    wrong.transform().SetPosition({3, 0, 0});
    TakeDoor();
    ASSERT_EQ(hole->ingredients().size(), 1u);
    OpenAndClose();
    EXPECT_EQ(results, (std::vector<float>{1.0f}));
}

// Says which of the two, order and contents, is present at the first closing; the test supplies
// the absent ones afterwards.
struct EmptyCase {
    const char* what;
    bool order;
    bool contents;
};

class HatchNothingToScore : public Hatch, public ::testing::WithParamInterface<EmptyCase> {};

// Closing does nothing visible, and it still uses up the arming: the next check needs a new
// opening.
TEST_P(HatchNothingToScore, ClosingDisarmsWithoutAnything) {
    const EmptyCase& e = GetParam();
    Build();
    if (e.order) Order({a});
    if (e.contents) Food(a);
    TakeDoor();
    OpenAndClose();
    EXPECT_TRUE(CheckLines().empty());
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(hole->armed());

    if (!e.order) Order({a});
    if (!e.contents) Food(a);
    hand.Settle();
    // Both positions lie above 0.9 and the hatch is disarmed, so nothing is scored although order
    // and food are now complete.
    DoorTo(0.95f);
    DoorTo(1.0f);
    EXPECT_TRUE(results.empty());
    OpenAndClose();
    EXPECT_EQ(results, (std::vector<float>{1.0f}));
}

// The combination with both flags true is left out because it would score.
INSTANTIATE_TEST_SUITE_P(Cases, HatchNothingToScore,
                         ::testing::Values(EmptyCase{"noOrder", false, true},
                                           EmptyCase{"emptyHatch", true, false},
                                           EmptyCase{"neither", false, false}),
                         [](const auto& param) { return std::string(param.param.what); });

// Here an order exists but has no entries. With a wanted count of 0 there is nothing to divide the
// score by, so neither a line nor a result is expected.
TEST_F(Hatch, AnEmptyOrderScoresNothing) {
    Build();
    Order({});
    Food(a);
    TakeDoor();
    OpenAndClose();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(CheckLines().empty());
}

TEST_F(Hatch, TheDoorBetween085And095ChecksOnEveryPassAbove09AfterBelow) {
    Build();
    Order({a});
    Food(a);
    TakeDoor();  // at rest, 1: not armed yet
    // The first 0.95 finds the hatch unarmed. Then 0.85 arms and 0.95 checks; the repeated 0.95
    // does nothing, the repeated 0.85 leaves it armed, and two more returns to 0.95 bring the
    // total to three.
    for (float p : {0.95f, 0.85f, 0.95f, 0.95f, 0.85f, 0.85f, 0.95f, 0.85f, 0.95f}) DoorTo(p);
    EXPECT_EQ(results, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(CheckLines().size(), 3u);
}

// The door handler alone, at the threshold itself: 0.9 changes nothing.
TEST_F(Hatch, ExactlyPointNineNeitherArmsNorChecks) {
    Build();
    Order({a});
    Food(a);
    hand.Settle();
    struct Row {
        float progress;
        bool checkAfter;
        std::size_t results;
    };
    // The values beside 0.9f are its nearest float neighbours. The lower one arms, 0.9f itself
    // keeps the hatch armed, and the upper one checks and disarms; after that neither 0.9f nor 1
    // checks again.
    for (const Row& row : {Row{0.9f, false, 0}, Row{0.8999999f, true, 0}, Row{0.9f, true, 0},
                           Row{0.90000004f, false, 1}, Row{0.9f, false, 1}, Row{1.0f, false, 1}}) {
        SCOPED_TRACE(row.progress);
        // Called directly so that the exact float reaches the handler, without door movement in
        // between.
        door->progressHandler(row.progress);
        EXPECT_EQ(hole->armed(), row.checkAfter);
        EXPECT_EQ(results.size(), row.results);
    }
}

// Destroyed ingredients stay listed until DestroyContent, but they are not delivered.
TEST_F(Hatch, AnIngredientDestroyedInsideCountsAsAbsent) {
    Build();
    Order({a, b});
    Food(a, {-0.2f, 0, 0});
    Ingredient& gone = Food(b, {0.2f, 0, 0});
    TakeDoor();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    engine::Object::Destroy(gone.gameObject());
    hand.Step(2);
    OpenAndClose();
    // Only the a is counted: one present, score 1 of 2, not perfect, and the result drops to 0.
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(2, 1, 1, false)}));
    EXPECT_EQ(results, (std::vector<float>{0.0f}));
}

TEST_F(Hatch, AListedEntryWhoseIngredientIsGoneIsSkipped) {
    Build();
    Order({a});
    Ingredient& kept = Food(a, {-0.2f, 0, 0});
    Ingredient& gone = Food(c, {0.2f, 0, 0});
    hand.Settle();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    // Only the component goes: its collider stays inside, so no exit ever takes the entry out.
    engine::Object::Destroy(gone);
    hand.Step();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    // Entries keep their arrival order, so index 1 is the destroyed c, and its Ref now reads as
    // absent.
    ASSERT_FALSE(hole->ingredients()[1]);
    TakeDoor();
    OpenAndClose();
    // The gone entry is left out of the current count too, which is 1 although two are listed.
    // Scored as a wrong ingredient, it would have pulled the result down to 0.
    EXPECT_EQ(CheckLines(), (std::vector<std::string>{CheckLine(1, 1, 1, true)}));
    EXPECT_EQ(results, (std::vector<float>{1.0f}));

    // A hatch holding only gone entries is an empty one.
    engine::Object::Destroy(kept);
    hand.Step();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    ASSERT_FALSE(hole->ingredients()[0]);
    OpenAndClose();
    // Still the single result from before: this closing scored nothing, yet it used up the arming.
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(hole->armed());

    // DestroyContent takes the live entries with it and forgets the gone ones.
    Ingredient& fresh = Food(b, {0, 0.2f, 0});
    hand.Settle();
    // Two gone entries and the fresh one.
    ASSERT_EQ(hole->ingredients().size(), 3u);
    hole->DestroyContent();
    EXPECT_TRUE(hole->ingredients().empty());
    EXPECT_TRUE(fresh.gameObject().isDestroyPending());
}

TEST_F(Hatch, DestroyContentDestroysEveryIngredientAndEmptiesTheList) {
    Build();
    Ingredient& first = Food(a, {-0.2f, 0, 0});
    Ingredient& second = Food(b, {0.2f, 0, 0});
    hand.Settle();
    ASSERT_EQ(hole->ingredients().size(), 2u);
    // Refs are needed because the plain references dangle once the objects are destroyed, whereas
    // a Ref then reads as absent.
    const engine::Ref<GameObject> firstObject(first.gameObject());
    const engine::Ref<GameObject> secondObject(second.gameObject());
    hole->DestroyContent();
    EXPECT_TRUE(hole->ingredients().empty());
    // Destruction is only pending at this point; the objects disappear during the step below,
    // while the list is emptied at once.
    EXPECT_TRUE(firstObject->isDestroyPending());
    EXPECT_TRUE(secondObject->isDestroyPending());
    hand.Step();
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(hole->ingredients().empty());
}

TEST_F(Hatch, EveryHatchScoresAgainstTheOneOrder) {
    Build();
    FoodHole* first = hole;
    LinearGrabModule* firstDoor = door;
    std::vector<float> firstResults;
    std::swap(firstResults, results);
    std::vector<float> otherResults;
    {
        engine::SceneBatch scene(engine);
        auto second = scene.Object("secondHatch").Position({0, 0, 10});
        // A trigger collider reports what enters it without pushing it away.
        second.Add<engine::BoxCollider>(
            [](engine::BoxCollider& trigger) { trigger.SetTrigger(true); });
        second.Add<FoodHole>([&](FoodHole& other) {
            // Both hatches follow the same door, so one opening and closing checks them both.
            other.linearGrabModule = engine::Ref<LinearGrabModule>(firstDoor);
            other.onCheckSuccess.AddListener([&](float v) { otherResults.push_back(v); });
        });
    }
    Order({b});
    Food(b);
    // Lies in the second hatch, 10 units away. The order wants b, so this a scores -1 of 1 there
    // while the first hatch scores 1 of 1.
    Food(a, {0, 0, 10});
    TakeDoor();
    OpenAndClose();
    EXPECT_EQ(results, (std::vector<float>{1.0f}));
    EXPECT_EQ(otherResults, (std::vector<float>{-1.0f}));
    EXPECT_EQ(first->ingredients().size(), 1u);
}

}  // namespace
