// The hand's candidate bookkeeping and highlight, through trigger volumes on the physics layer.
#include "game/interaction/Grabber.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/authoring/FieldSetter.h"

#include "tests/interaction/InteractionTestScene.h"

using namespace interaction_test;
using engine::Engine;
using Journal = std::vector<std::string>;

namespace {

// A ModularInteract with two small box colliders 0.4 m apart along x.
ModularInteract& MakeTwoColliderFood(Engine& e, Journal* journal, glm::vec3 position) {
    // Each box is 0.1 m wide and sits 0.2 m to either side of the object's origin, so moving the
    // object along x can put one box inside the hand's volume and the other outside. The two are
    // added in this order because the default grab point is the first collider.
    SceneBatch scene(e);
    auto go = scene.Object("pair").Position(position);
    AddBox(go, {0.1f, 0.1f, 0.1f}).SetCenter({-0.2f, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f}).SetCenter({0.2f, 0, 0});
    AddBody(go, false);
    auto& interact = go.Add<ModularInteract>();
    go.Add<HookJournal>([&](HookJournal& hooks) { hooks.journal = journal; });
    return interact;
}

}  // namespace

// A candidate is counted per collider: the object stays a candidate until its last collider has
// left. The highlight does not follow that count, since the first exit already ends it.
TEST(GrabberCandidates, TwoCollidersNeedTwoExitsAndTheHighlightEndsAtTheFirst) {
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch);
    ModularInteract& food = MakeTwoColliderFood(engine, &journal, {3, 0, 0});
    ASSERT_EQ(food.grabPoints().size(), 1u);  // the first collider, by default
    engine.Tick(kStep);

    // Both boxes enter together, their centres at x = -0.2 and 0.2, so the count goes from 0 to 2
    // while the highlight begins only once.
    food.transform().SetPosition({0, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(hand.grabber->grabCandidates().CountOf(food), 2);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &food);
    EXPECT_EQ(journal, (Journal{"pair highlightBegin free dynamic"}));

    // The box centres are now at x = 0.25 and 0.65. Only the second is out of reach, so the count
    // drops from 2 to 1.
    food.transform().SetPosition({0.45f, 0, 0});  // the far collider leaves, the near one stays
    // Several frames run so that a highlight begun again on a later search would show up in the
    // journal.
    engine.Run(3, kStep);
    EXPECT_EQ(hand.grabber->grabCandidates().CountOf(food), 1);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &food) << "not cleared by the exit";
    EXPECT_EQ(journal,
              (Journal{"pair highlightBegin free dynamic", "pair highlightEnd free dynamic"}))
        << "ended by the exit and not begun again while it stays the closest";

    // The last collider leaves and the count reaches zero. Two more end lines join the begin and
    // end already in the journal, which makes four.
    food.transform().SetPosition({3, 0, 0});
    engine.Tick(kStep);
    EXPECT_FALSE(hand.grabber->grabCandidates().Contains(food));
    EXPECT_EQ(hand.grabber->closestGrabbable(), nullptr);
    EXPECT_EQ(journal.size(), 4u) << "the exit ends it, then the hand-over ends it once more";
}

TEST(GrabberCandidates, HighlightHandOverBeginsTheNewBeforeEndingTheOld) {
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch, 1.0f);
    // The nearest face of this box is 0.75 m from the grip, so the hand gets a wider reach than
    // usual. It must be the only candidate for one frame, or there would be no old highlight to
    // hand over.
    ModularInteract& far = MakeFood(engine, "far", {0.8f, 0, 0}, &journal, nullptr, false);
    engine.Tick(kStep);
    // Its nearest face is 0.25 m away against 0.75 m, so it wins the next search and takes the
    // highlight over.
    ModularInteract& near = MakeFood(engine, "near", {0, 0.3f, 0}, &journal, nullptr, false);
    engine.Tick(kStep);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &near);
    EXPECT_EQ(journal,
              (Journal{"far highlightBegin free dynamic", "near highlightBegin free dynamic",
                       "far highlightEnd free dynamic"}));
    (void)far;
}

TEST(GrabberCandidates, EqualDistancesKeepTheCandidateThatCameFirst) {
    // The left food is created first in both passes and only the order of arrival is swapped. A
    // choice by creation order or by side would therefore fail one of the passes.
    for (const bool leftFirst : {true, false}) {
        Engine engine;
        engine::SimulatedXRInput input;
        Rig rig = MakeRig(engine);
        Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch);
        // Both start 3 m above the hand, out of reach, so that creating them does not make them
        // candidates.
        ModularInteract& left = MakeFood(engine, "left", {-0.2f, 3, 0}, nullptr, nullptr, false);
        ModularInteract& right = MakeFood(engine, "right", {0.2f, 3, 0}, nullptr, nullptr, false);
        engine.Tick(kStep);
        ModularInteract& first = leftFirst ? left : right;
        ModularInteract& second = leftFirst ? right : left;
        first.transform().SetPosition(leftFirst ? glm::vec3(-0.2f, 0, 0) : glm::vec3(0.2f, 0, 0));
        // A frame between the two moves makes the arrival order certain; entries reported within
        // one frame would leave it open.
        engine.Tick(kStep);
        second.transform().SetPosition(leftFirst ? glm::vec3(0.2f, 0, 0) : glm::vec3(-0.2f, 0, 0));
        engine.Tick(kStep);
        ASSERT_EQ(hand.grabber->grabCandidates().size(), 2u);
        // Both boxes are 0.15 m from the grip, so the later candidate is not strictly nearer and
        // must not replace the first.
        EXPECT_EQ(hand.grabber->closestGrabbable(), &first) << "leftFirst=" << leftFirst;
    }
}

TEST(GrabberCandidates, GripInsideABoundingBoxIsAtDistanceZero) {
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch, 1.0f);
    // A big box around the grip beats a small one whose centre is nearer.
    SceneBatch scene(engine);
    // The box spans x from -0.05 to 0.95, so the grip at the origin lies inside it although its
    // centre is 0.45 m away.
    auto bigObject = scene.Object("big").Position({0.45f, 0, 0});
    AddBox(bigObject, {1.0f, 1.0f, 1.0f});
    AddBody(bigObject, false);
    auto& big = bigObject.Add<Grabbable>();
    scene.Commit();
    engine.Tick(kStep);
    // The centre is about 0.14 m from the grip and the nearest edge about 0.07 m. It would win by
    // centre distance, but loses to the 0 of the box around the grip.
    ModularInteract& small = MakeFood(engine, "small", {0.1f, 0.1f, 0}, nullptr, nullptr, false);
    engine.Tick(kStep);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &big);
    (void)small;
}

TEST(GrabberCandidates, ACollidersOwnObjectMustCarryTheGrabbable) {
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch);
    SceneBatch scene(engine);
    auto parent = scene.Object("parent").Position({3, 0, 0});
    AddBody(parent, false);
    // The parent has its own collider, so its grabbable has a valid grab point and is missing from
    // the candidates only because that collider stays out of reach.
    AddBox(parent, {0.05f, 0.05f, 0.05f});
    parent.Add<ModularInteract>();
    auto child = parent.Child("child").LocalPosition({0, 0, 1});
    AddBox(child, {0.1f, 0.1f, 0.1f}).SetCenter({0, 0, 0});
    scene.Commit();
    engine.Tick(kStep);
    // The child sits at local z = 1, which puts its box on the grip while the parent's box is 1 m
    // away. The lookup does not climb from the child to its parent's grabbable.
    parent.transform().SetPosition({0, 0, -1});  // only the child's collider reaches the hand
    engine.Tick(kStep);
    EXPECT_TRUE(hand.grabber->grabCandidates().empty());
    EXPECT_EQ(hand.grabber->closestGrabbable(), nullptr);
}

TEST(GrabberCandidates, ADestroyedCandidateIsDroppedAndTheOtherIsChosen) {
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch, 1.0f);
    ModularInteract& near = MakeFood(engine, "near", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Tick(kStep);
    ModularInteract& far = MakeFood(engine, "far", {0.6f, 0, 0}, &journal, nullptr, false);
    engine.Tick(kStep);
    ASSERT_EQ(hand.grabber->closestGrabbable(), &near);
    // The reference must not be used after the destruction, so the checks that follow name only
    // the other food.
    engine::Object::Destroy(near.gameObject());
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &far);
    EXPECT_EQ(hand.grabber->grabCandidates().size(), 1u);
}

namespace {

// A grabbable with a near and a far box collider (0.05 and 0.45 m from the hand's grip) beside
// a food whose box is 0.25 m from it.
struct NearFarScene {
    // Members are initialised in declaration order, and the rig and the hand are built from the
    // engine, so the engine has to stay first.
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch, 1.0f);
    engine::BoxCollider* nearBox = nullptr;
    engine::BoxCollider* farBox = nullptr;
    ModularInteract* pair = nullptr;
    ModularInteract* other = nullptr;

    NearFarScene() {
        SceneBatch scene(engine);
        auto pairObject = scene.Object("pair").Position({0.3f, 0, 0});
        // Added before the far box, which makes it the pair's default grab point.
        nearBox = &AddBox(pairObject, {0.1f, 0.1f, 0.1f});
        nearBox->SetCenter({-0.2f, 0, 0});
        farBox = &AddBox(pairObject, {0.1f, 0.1f, 0.1f});
        farBox->SetCenter({0.2f, 0, 0});
        AddBody(pairObject, true);
        pair = &pairObject.Add<ModularInteract>();
        scene.Commit();
        // Its 0.25 m lies between the pair's 0.05 and 0.45 m, so the closest grabbable tells which
        // of the pair's boxes the search has used.
        other = &MakeFood(engine, "other", {-0.3f, 0, 0}, nullptr, nullptr, false, true);
        engine.Tick(kStep);
    }
    Grabbable* closest() const { return hand.grabber->closestGrabbable(); }
};

}  // namespace

// The hand searches its own copy of the candidates' grab points; a list changed through the
// setter or through the editor field must count from the very next search.
TEST(GrabberCandidates, AChangedGrabPointListCountsFromTheNextSearch) {
    for (const bool throughField : {false, true}) {
        SCOPED_TRACE(throughField ? "through the editor field" : "through the setter");
        // A new scene for each pass, so that the second way of changing the list also starts from
        // the default grab point.
        NearFarScene s;
        ASSERT_EQ(s.hand.grabber->grabCandidates().size(), 2u);
        ASSERT_EQ(s.closest(), s.pair) << "its first collider, the near box, is the default";
        const auto pointAt = [&](std::vector<engine::Collider*> colliders) {
            if (throughField) {
                std::vector<engine::Object*> targets(colliders.begin(), colliders.end());
                // The field is reached by its name, not through the setter, so the hand has to
                // notice a change that no setter call announces.
                engine::PointField(*s.pair, "m_grabPoints", targets);
            } else {
                std::vector<engine::Ref<engine::Collider>> points(colliders.begin(),
                                                                  colliders.end());
                s.pair->SetGrabPoints(std::move(points));
            }
        };
        pointAt({s.farBox});
        s.engine.Tick(kStep);
        EXPECT_EQ(s.closest(), s.other) << "the far box alone is farther than the other food";
        // The nearest point counts, whatever its place in the list: 0.05 m from the second entry
        // beats the other food's 0.25 m.
        pointAt({s.farBox, s.nearBox});
        s.engine.Tick(kStep);
        EXPECT_EQ(s.closest(), s.pair);
        pointAt({});
        s.engine.Tick(kStep);
        EXPECT_EQ(s.closest(), s.other) << "no grab points: never the closest";
    }
}

TEST(GrabberCandidates, ADestroyedGrabPointIsSkippedWhileItsGrabbableStays) {
    NearFarScene s;
    s.pair->SetGrabPoints(
        {engine::Ref<engine::Collider>(s.nearBox), engine::Ref<engine::Collider>(s.farBox)});
    s.engine.Tick(kStep);
    ASSERT_EQ(s.closest(), s.pair);
    // Only the collider goes, not its object. The pair is left with a dead grab point and a live
    // one at 0.45 m, which loses to 0.25 m.
    engine::Object::Destroy(*s.nearBox);
    s.engine.Run(2, kStep);
    EXPECT_TRUE(s.hand.grabber->grabCandidates().Contains(*s.pair)) << "its far box is inside";
    EXPECT_EQ(s.closest(), s.other);
    // With the rival gone, the pair can win only if the search goes on past the dead first entry
    // to the second one.
    engine::Object::Destroy(*s.other);
    s.engine.Run(2, kStep);
    EXPECT_EQ(s.closest(), s.pair) << "the far box still counts";
}

// Ties are settled by the order of arrival, and leaving gives up the old place: a candidate that
// returns is added at the end.
TEST(GrabberCandidates, ACandidateThatLeavesAndComesBackQueuesBehindTheOthers) {
    Engine engine;
    engine::SimulatedXRInput input;
    Rig rig = MakeRig(engine);
    Hand hand = MakeHand(engine, *rig.right, "hand", engine::XRController::RightTouch);
    ModularInteract& left = MakeFood(engine, "left", {-0.2f, 0, 0}, nullptr, nullptr, false, true);
    engine.Tick(kStep);
    ModularInteract& right = MakeFood(engine, "right", {0.2f, 0, 0}, nullptr, nullptr, false, true);
    engine.Tick(kStep);
    ASSERT_EQ(hand.grabber->closestGrabbable(), &left) << "equal distances: the first to come";
    // Moving out of the volume takes the left food off the list, which leaves the right one first.
    left.transform().SetPosition({-0.2f, 3, 0});
    engine.Tick(kStep);
    ASSERT_EQ(hand.grabber->closestGrabbable(), &right);
    // Back at the same 0.15 m as before, so only the order of arrival can explain the different
    // winner.
    left.transform().SetPosition({-0.2f, 0, 0});
    engine.Tick(kStep);
    ASSERT_EQ(hand.grabber->grabCandidates().size(), 2u);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &right) << "now the first to come";
}
