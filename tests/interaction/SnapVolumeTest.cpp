/*
 * Drives a snap volume through real engine ticks, checking after them which objects its list
 * holds, what the object's parent, back-reference and body look like, how often the two event
 * lists fired and what was logged. MakeVolume builds the trigger box and ties its events to the
 * counters in Volume; Holds looks an object up in the list. An object gets in by overlapping the
 * trigger during a tick or by a direct SnapObject call, and gets out through the trigger,
 * UnsnapObject or destruction. Two tables cover the rules for entry and exit, which differ: the
 * ingredient filters count only on the way out.
 */
#include "game/interaction/SnapVolume.h"

#include <gtest/gtest.h>

#include "tests/interaction/InteractionTestScene.h"

using namespace interaction_test;
using engine::Engine;
using engine::GameObject;

namespace {

// The listeners keep a reference to this struct, so it must stay at one address from MakeVolume
// until the engine is gone. `snap` points at a component that the engine's scene holds and has no
// value before MakeVolume sets it.
struct Volume {
    SnapVolume* snap;
    int snaps = 0;
    int unsnaps = 0;
};

// A 1 m trigger box with a snap volume at `position`; counts its event lists.
Volume& MakeVolume(Engine& e, Volume& v, glm::vec3 position = {0, 0, 0}) {
    SceneBatch scene(e);
    auto go = scene.Object("volume").Position(position);
    // One metre across means half a metre to each side of `position`: around the origin, food at x
    // = 0.2 is inside and food at x = 3 is well outside.
    AddBox(go, {1, 1, 1}, true);
    v.snap = &go.Add<SnapVolume>([&v](SnapVolume& snap) {
        snap.onSnap.AddListener([&v] { ++v.snaps; });
        snap.onUnsnap.AddListener([&v] { ++v.unsnaps; });
    });
    return v;
}

// Compares addresses, so two objects with the same name or kind are still told apart, and an empty
// entry matches nothing.
bool Holds(const SnapVolume& volume, const ModularInteract& m) {
    for (const auto& r : volume.snappedObjects())
        if (r.get() == &m) return true;
    return false;
}

}  // namespace

TEST(SnapVolume, SnapsAFreeIngredientThatEnters) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    MakeVolume(engine, v);
    auto kind = std::make_shared<IngredientSO>("tomato");
    ModularInteract& food = MakeFood(engine, "tomato", {3, 0, 0}, nullptr, kind);
    // A tick with the food still outside shows that the list starts empty, so the later snap can
    // only come from the move.
    engine.Tick(kStep);
    EXPECT_TRUE(v.snap->snappedObjects().empty());

    food.transform().SetPosition({0.2f, 0, 0});
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food));
    EXPECT_EQ(food.snapVolume(), v.snap);
    // Snapping reparents the object to the volume, makes its body kinematic and sets the
    // back-reference; the three are checked together because unsnapping has to undo them.
    EXPECT_EQ(food.transform().parent(), &v.snap->transform());
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_NEAR(food.transform().position().x, 0.2f, 1e-5f);  // snapPosition is off
    EXPECT_EQ(v.snaps, 1);
    // The whole log is compared, from before the volume was made, so an extra line or a changed
    // order fails as well as a missing one.
    const std::vector<std::string> expected{"Snap - tomato (GameObject)",
                                            "Snapping - tomato (GameObject)", "Set Kinematic",
                                            "Snapped - tomato (GameObject)"};
    EXPECT_EQ(log.texts(), expected);
}

TEST(SnapVolume, SnapPositionAndRotationPlaceTheObjectAtTheVolume) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    MakeVolume(engine, v, {1, 2, 3});
    // Both flags are set before the first tick, because the food already starts inside, 0.2 m from
    // the centre, and is snapped during that tick.
    v.snap->snapPosition = true;
    v.snap->snapRotation = true;
    v.snap->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ModularInteract& food =
        MakeFood(engine, "egg", {1.2f, 2, 3}, nullptr, std::make_shared<IngredientSO>("egg"));
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food));
    const glm::vec3 p = food.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1 instead of comparing the components.
    EXPECT_NEAR(std::abs(glm::dot(food.transform().rotation(), v.snap->transform().rotation())),
                1.0f, 1e-5f);
}

TEST(SnapVolume, CapacityOneRefusesASecondObjectButRaisesOnSnap) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    MakeVolume(engine, v);
    auto kind = std::make_shared<IngredientSO>("onion");
    ModularInteract& first = MakeFood(engine, "first", {0.3f, 0, 0}, nullptr, kind);
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, first));

    // At x = -0.3 the second object is inside the box along with the first at x = 0.3, so only the
    // occupied place can keep it out.
    ModularInteract& second = MakeFood(engine, "second", {-0.3f, 0, 0}, nullptr, kind);
    engine.Tick(kStep);
    EXPECT_FALSE(Holds(*v.snap, second));
    EXPECT_EQ(v.snap->snappedObjects().size(), 1u);
    // A refused object is left as it was: no back-reference, no parent and a body that still moves
    // freely.
    EXPECT_FALSE(second.snapVolume());
    EXPECT_EQ(second.transform().parent(), nullptr);
    EXPECT_FALSE(second.GetComponent<engine::Rigidbody>()->isKinematic());
    // onSnap fires before the capacity check, so it counts attempts: two here with only one object
    // held. Listeners must not take it as proof of a snap. The log shows the same point, with
    // "Snap" written for the second object but not "Snapping".
    EXPECT_EQ(v.snaps, 2);
    EXPECT_EQ(log.Count("Snap - second (GameObject)"), 1);
    EXPECT_EQ(log.Count("Snapping - second (GameObject)"), 0);
}

// One row of the entry table. `ingredient` describes the object, the next two are settings of the
// volume and the object, and `snapped` is the expected result for both the list and the event
// count.
struct EntryCase {
    const char* name;
    bool ingredient;
    bool ingredientsOnly;
    bool allowSnap;
    bool snapped;
};

class SnapVolumeEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(SnapVolumeEntry, DecidesWhoIsSnapped) {
    const EntryCase& c = GetParam();
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    MakeVolume(engine, v);
    v.snap->ingredientsOnly = c.ingredientsOnly;
    ModularInteract& food = MakeFood(engine, "thing", {3, 0, 0}, nullptr,
                                     std::make_shared<IngredientSO>("k"), c.ingredient);
    // Set while the object is still outside, so the rule is in place before the trigger can report
    // it.
    food.allowSnap = c.allowSnap;
    engine.Tick(kStep);
    food.transform().SetPosition({0, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(Holds(*v.snap, food), c.snapped);
    // An object turned away by these rules raises no onSnap at all, unlike one that is refused
    // because the volume is full.
    EXPECT_EQ(v.snaps, c.snapped ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnapVolumeEntry,
    testing::Values(EntryCase{"ingredient", true, true, true, true},
                    EntryCase{"nonIngredientIgnored", false, true, true, false},
                    EntryCase{"nonIngredientAccepted", false, false, true, true},
                    EntryCase{"snapNotAllowed", true, true, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SnapVolume, AnObjectAlreadySnappedElsewhereIsNotTaken) {
    Volume a, b;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    MakeVolume(engine, a, {0, 0, 0});
    MakeVolume(engine, b, {0.8f, 0, 0});  // overlaps the first one
    ModularInteract& food =
        MakeFood(engine, "pea", {3, 0, 0}, nullptr, std::make_shared<IngredientSO>("pea"));
    // Snapped by a direct call before any tick, so the first volume has the food before the second
    // one can meet it.
    a.snap->SnapObject(food);
    food.transform().SetPosition({0.4f, 0, 0});  // inside both
    engine.Tick(kStep);
    EXPECT_TRUE(Holds(*a.snap, food));
    EXPECT_FALSE(Holds(*b.snap, food));
    // The second volume spans x = 0.3 to 1.3 and the food sits at 0.4, so it does overlap; being
    // held elsewhere stops it before onSnap.
    EXPECT_EQ(b.snaps, 0);
}

// Leaving through the trigger: the filters apply only here, and only to ingredients.
struct ExitCase {
    // The name becomes part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    bool blacklisted;
    int whitelist;  // 0 empty, 1 holds the kind, 2 holds another kind only
    bool removed;
};

class SnapVolumeExit : public testing::TestWithParam<ExitCase> {};

TEST_P(SnapVolumeExit, FiltersRemoval) {
    const ExitCase& c = GetParam();
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    MakeVolume(engine, v);
    v.snap->setKinematic = false;  // so the unforced unsnap is not cancelled
    auto kind = std::make_shared<IngredientSO>("leek");
    auto other = std::make_shared<IngredientSO>("other");
    if (c.blacklisted) v.snap->ingredientBlacklist.push_back(kind);
    if (c.whitelist == 1) v.snap->ingredientWhitelist.push_back(kind);
    if (c.whitelist == 2) v.snap->ingredientWhitelist.push_back(other);
    ModularInteract& food = MakeFood(engine, "leek", {0, 0, 0}, nullptr, kind);
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food)) << "the filters are not consulted on entry";

    food.transform().SetPosition({3, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(Holds(*v.snap, food), !c.removed);
    EXPECT_EQ(v.unsnaps, c.removed ? 1 : 0);
    // The line is logged only when the filters let the object go, so a count of zero shows that
    // the removal stopped at the filters and not at a later step.
    EXPECT_EQ(log.Count("RemoveModular"), c.removed ? 1 : 0);
    if (c.removed) {
        EXPECT_FALSE(food.snapVolume());
        // A completed unsnap clears the back-reference and the parent, the reverse of what the
        // snap set.
        EXPECT_EQ(food.transform().parent(), nullptr);
        EXPECT_EQ(log.Count("False - True"), 1);
        EXPECT_EQ(log.Count("Unsnaping - leek (GameObject)"), 1);
    }
}

// An empty whitelist lets every kind leave, while one with entries lets only those kinds leave.
// The blacklist wins over the whitelist, as the last row shows.
INSTANTIATE_TEST_SUITE_P(Table, SnapVolumeExit,
                         testing::Values(ExitCase{"plain", false, 0, true},
                                         ExitCase{"blacklisted", true, 0, false},
                                         ExitCase{"whitelisted", false, 1, true},
                                         ExitCase{"notOnWhitelist", false, 2, false},
                                         ExitCase{"blacklistedAndWhitelisted", true, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SnapVolume, NonIngredientIsIgnoredOnExit) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    MakeVolume(engine, v);
    // With this off, the cancel that protects kinematic objects cannot be the reason the cup
    // stays; only the ingredient check is left.
    v.snap->setKinematic = false;
    ModularInteract& thing = MakeFood(engine, "cup", {3, 0, 0}, nullptr, nullptr, false);
    // Put in by hand, so the test does not depend on whether the volume would accept a
    // non-ingredient that enters.
    v.snap->SnapObject(thing);
    engine.Tick(kStep);
    // The cup goes in for one tick and out again for the next, which gives the trigger a real exit
    // to report.
    thing.transform().SetPosition({0, 0, 0});
    engine.Tick(kStep);
    thing.transform().SetPosition({-3, 0, 0});
    engine.Tick(kStep);
    EXPECT_TRUE(Holds(*v.snap, thing));
    EXPECT_EQ(v.unsnaps, 0);
}

TEST(SnapVolume, UnforcedUnsnapOfAFreeKinematicObjectCancels) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    MakeVolume(engine, v);
    ModularInteract& food =
        MakeFood(engine, "bun", {0, 0, 0}, nullptr, std::make_shared<IngredientSO>("bun"));
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food));
    // Drops the lines of the snap, so the comparison below covers the exit alone.
    log.Clear();

    food.transform().SetPosition({3, 0, 0});  // kinematic now, moved out by hand of the test
    engine.Tick(kStep);
    // The snap made the body kinematic, and an unforced unsnap of such an object that nobody holds
    // is called off. The list, back-reference and parent all stay, even though the object is now 3
    // m away.
    EXPECT_TRUE(Holds(*v.snap, food));
    EXPECT_EQ(food.snapVolume(), v.snap);
    EXPECT_EQ(food.transform().parent(), &v.snap->transform());
    EXPECT_EQ(v.unsnaps, 0);
    // The order shows how far the removal gets: past the filters, into the unsnap, and then
    // cancelled before the list or the event is touched.
    const std::vector<std::string> expected{"No Collider attached to Grabbable", "RemoveModular",
                                            "Unsnap - bun (GameObject)", "False - True",
                                            "Should cancel"};
    EXPECT_EQ(log.texts(), expected);
}

TEST(SnapVolume, UnsnapOfAnInactiveObjectOnlyLeavesTheList) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    MakeVolume(engine, v);
    ModularInteract& food =
        MakeFood(engine, "rice", {0, 0, 0}, nullptr, std::make_shared<IngredientSO>("rice"));
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food));
    // Must come before the unsnap: the inactive state is what limits it to the list and the event.
    food.gameObject().SetActive(false);
    v.snap->UnsnapObject(food, true);
    EXPECT_FALSE(Holds(*v.snap, food));
    EXPECT_EQ(v.unsnaps, 1);
    // The back-reference and parent outlive the membership here, so snapVolume() alone does not
    // prove that the volume still holds the object.
    EXPECT_EQ(food.snapVolume(), v.snap);
    EXPECT_EQ(food.transform().parent(), &v.snap->transform());
}

TEST(SnapVolume, UnsnapOfAnObjectNotInTheListChangesNothing) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    // Five metres from the food and with no tick run, so the two never touch and the list stays
    // empty.
    MakeVolume(engine, v, {5, 0, 0});
    ModularInteract& food =
        MakeFood(engine, "salt", {0, 0, 0}, nullptr, std::make_shared<IngredientSO>("salt"));
    v.snap->UnsnapObject(food, true);
    EXPECT_EQ(v.unsnaps, 0);
    EXPECT_EQ(log.Count("Unsnaping - salt (GameObject)"), 0);
    // The line with the flags is written before the list is searched, so it appears even when
    // there is nothing to remove.
    EXPECT_EQ(log.Count("True - True"), 1);
}

TEST(SnapVolume, DestroyingASnappedObjectTakesItOutOfTheList) {
    Volume v;  // outlives the engine, whose teardown still raises its lists
    Engine engine;
    engine::LogCapture log;
    MakeVolume(engine, v);
    ModularInteract& food =
        MakeFood(engine, "fish", {0, 0, 0}, nullptr, std::make_shared<IngredientSO>("fish"));
    engine.Tick(kStep);
    ASSERT_TRUE(Holds(*v.snap, food));
    engine::Object::Destroy(food.gameObject());
    // The list is checked after a full tick, which gives the destruction time to run its disable
    // and destroy steps.
    engine.Tick(kStep);
    EXPECT_TRUE(v.snap->snappedObjects().empty());
    // Destruction counts as an unsnap and raises the event once, although both a disable and a
    // destroy line are logged.
    EXPECT_EQ(v.unsnaps, 1);
    EXPECT_EQ(log.Count("On Destroy"), 1);
    EXPECT_EQ(log.Count("On Disable - fish (GameObject)"), 1);

    // The volume has room again.
    ModularInteract& next =
        MakeFood(engine, "cod", {0.2f, 0, 0}, nullptr, std::make_shared<IngredientSO>("cod"));
    // The volume takes one object at a time, as the capacity test shows, so the cod gets in only
    // if the fish really gave up its place.
    engine.Tick(kStep);
    EXPECT_TRUE(Holds(*v.snap, next));
}
