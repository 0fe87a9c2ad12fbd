// Grab and release by a hand driven through the simulated XR input, on the physics layer.
#include "game/interaction/Grabber.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/interaction/ApplyThrowForceModule.h"
#include "game/interaction/MoveOnMoveModule.h"
#include "game/interaction/SnapVolume.h"
#include "tests/interaction/InteractionTestScene.h"

using namespace interaction_test;
using engine::XRController;
using Journal = std::vector<std::string>;

namespace {

// Fixture for the tests below. The hooks of the objects in a scene append one line per call to a
// shared journal, and most tests compare that journal, or counts taken from it, with an expected
// sequence. Lines read as object, hook and state, so a test checks both the order of the calls and
// whether the object was held and kinematic at each one.
class Kitchen : public HandsTest {
protected:
    // The journal without the move hook's lines of every anchor update.
    Journal WithoutMoves() const {
        // Works on a copy, so the journal itself keeps its move lines for tests that count them
        // with Lines. The spaces on both sides of the searched word matter: "food move held" is
        // dropped while "food moveTeleport held" stays.
        Journal out;
        for (const auto& l : journal)
            if (l.find(" move ") == std::string::npos) out.push_back(l);
        return out;
    }
    // Counts the journal lines that start with the prefix. A prefix ending in a space, such as
    // "food move ", keeps moveTeleport lines out of the count, while "food grabEnd" matches
    // whatever state follows it.
    int Lines(const std::string& prefix) const {
        int n = 0;
        // rfind with start position 0 can match only at the very beginning, so a prefix found
        // later in a line does not count.
        for (const auto& l : journal) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// Notes, as a hand's grab reaches it and before the base step, whether the object is still
// marked as held and whether its body is kinematic.
class GrabEntryJournal : public ModularInteract {
public:
    // Set by the test that adds the component. While it is null, grabs work as usual and leave no
    // line.
    Journal* journal = nullptr;
    void GrabBegin(Grabber& hand, engine::Collider& grabPoint) override {
        // The object needs a Rigidbody next to this component, because its state is read without a
        // null check once a journal is set.
        auto* body = GetComponent<engine::Rigidbody>();
        if (journal)
            journal->push_back(std::string("grab reaches ") + hand.gameObject().name() +
                               (isGrabbed() ? " held" : " free") +
                               (body->isKinematic() ? " kinematic" : " dynamic"));
        // Must come after the note. The base step starts the hold, so a line written later would
        // read held and kinematic and could not show the state the previous hand left behind.
        ModularInteract::GrabBegin(hand, grabPoint);
    }
};

}  // namespace

// ---- grip hysteresis ---------------------------------------------------------------------------

struct GripCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // made of letters, digits and underscores only.
    const char* name;
    std::vector<float> grips;  // one per frame, after a frame at 0
    // Number of times the hand raises onGrab over the whole run.
    int grabs;
    // Number of grabEnd lines in the object's journal, which shows releases as the object sees
    // them.
    int releases;
    bool holdingAtEnd;
};

// Joins the shared fixture with a table parameter, so each row of the table gets a new scene, hand
// and journal.
class GripHysteresis : public Kitchen, public testing::WithParamInterface<GripCase> {};

// Plays one grip value per frame and compares the outcome from three sides: the hand's event, the
// object's hook, and the final state that both of them report.
TEST_P(GripHysteresis, GrabsOnRisingThroughBeginAndReleasesOnFallingThroughEnd) {
    const GripCase& c = GetParam();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    int grabs = 0;
    hand.grabber->onGrab += [&](Grabbable&) { ++grabs; };
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    // The food has to be reported as inside the hand's volume before a squeeze can find it, so
    // frames run first with the grip open.
    engine.Run(2, kStep);
    for (float g : c.grips) Grip(kRight, g);
    EXPECT_EQ(grabs, c.grabs);
    EXPECT_EQ(Lines("food grabEnd"), c.releases);
    // Compares identity, so a hand that ended up holding something else would fail too. The next
    // check asks the object the same question, since hand and object each keep their own record of
    // the hold.
    EXPECT_EQ(hand.grabber->grabbedObject() == &food, c.holdingAtEnd);
    EXPECT_EQ(food.isGrabbed(), c.holdingAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GripHysteresis,
    testing::Values(
        GripCase{"rise_0_5_to_0_6_grabs", {0.5f, 0.6f}, 1, 0, true},
        GripCase{"staying_at_0_6_grabs_nothing_more", {0.5f, 0.6f, 0.6f, 0.6f}, 1, 0, true},
        GripCase{"falling_to_0_4_releases_nothing", {0.6f, 0.4f}, 1, 0, true},
        GripCase{"falling_to_0_3_releases", {0.6f, 0.4f, 0.3f}, 1, 1, false},
        GripCase{"jump_0_3_to_0_9_grabs_once", {0.3f, 0.9f, 0.9f}, 1, 0, true},
        GripCase{"exactly_begin_grabs", {0.55f}, 1, 0, true},
        GripCase{"just_below_begin_does_nothing", {0.5499f}, 0, 0, false},
        GripCase{"exactly_end_releases", {0.6f, 0.35f}, 1, 1, false},
        GripCase{"just_above_end_keeps", {0.6f, 0.3501f}, 1, 0, true},
        GripCase{"rising_again_while_holding_changes_nothing", {0.6f, 0.4f, 0.6f}, 1, 0, true},
        GripCase{"grab_release_grab", {0.6f, 0.2f, 0.7f}, 2, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- nothing in reach --------------------------------------------------------------------------

TEST_F(Kitchen, SqueezingWithNothingInReachClosesTheHandUntilReleased) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    engine.Run(2, kStep);
    Grip(kRight, 0.9f);
    EXPECT_FALSE(hand.grabber->grabVolumeEnabled());
    EXPECT_FALSE(hand.volume->enabled());
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);

    // Placed in reach only after the hand has closed. With the grab volumes off nothing reports
    // it, so it becomes neither a candidate nor highlighted.
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(3, kStep);
    EXPECT_TRUE(hand.grabber->grabCandidates().empty());
    EXPECT_TRUE(journal.empty()) << "not highlighted while closed";
    // From 0.9, neither value opens the hand: 0.6 is still above the begin threshold, so it is no
    // new rise, and 0.4 has not reached the end threshold. The closed hand therefore gets no
    // second try at the food.
    Grip(kRight, 0.6f);
    Grip(kRight, 0.4f);
    EXPECT_FALSE(food.isGrabbed());

    Grip(kRight, 0.3f);  // release through 0.35: the volumes come back and report it entering
    EXPECT_TRUE(hand.volume->enabled());
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->closestGrabbable(), &food);
    EXPECT_EQ(journal, (Journal{"food highlightBegin free dynamic"}));
    // The grip has been down to 0.3, so this rise counts as a new squeeze and can take the food
    // that the reopened volume found.
    Grip(kRight, 0.9f);
    EXPECT_TRUE(food.isGrabbed());
}

// ---- grab and release --------------------------------------------------------------------------

TEST_F(Kitchen, GrabAndReleaseHooksSeeTheObjectHeldAndKinematic) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    auto sound = std::make_shared<engine::AudioClip>("grab");
    hand.grabber->grabSound = sound;
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_EQ(food.grabbedBy(), hand.grabber);
    // The object also records which collider it was grabbed by. This food was given no separate
    // grab points here, so its own collider is expected.
    EXPECT_EQ(food.grabbedCollider(), food.GetComponent<engine::Collider>());
    ASSERT_EQ(hand.audio->oneShots().size(), 1u);
    EXPECT_EQ(hand.audio->oneShots()[0].clip, sound);
    Grip(kRight, 0.0f);
    EXPECT_FALSE(food.isGrabbed());
    // Together with the journal's "grabEnd held kinematic" this fixes the order within a release:
    // the hooks run first, and the body gets its old flag back afterwards.
    EXPECT_FALSE(food.GetComponent<engine::Rigidbody>()->isKinematic())
        << "restored after the handlers";
    EXPECT_EQ(WithoutMoves(),
              (Journal{"food highlightBegin free dynamic", "food grabBegin held kinematic",
                       "food moveTeleport held kinematic", "food highlightEnd held kinematic",
                       "food grabEnd held kinematic"}))
        << "the highlight ends at the frame after the grab, as the candidates went with the "
           "volumes";
    // Reopening the volumes only makes the food detectable again. The physics has to run before it
    // is reported and highlighted.
    engine.Run(2, kStep);
    EXPECT_EQ(journal.back(), "food highlightBegin free dynamic")
        << "the reopened hand finds it again";
}

TEST_F(Kitchen, AGrabWithoutSnappingDoesNotMoveTheObjectAndItFollowsTheHand) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food =
        MakeFood<MoveOnMoveModule>(engine, "food", {0.1f, 0.05f, 0}, &journal, nullptr, false);
    // A turned object lets the test notice a grab that aligns it with the hand. With no rotation
    // on either side, such a snap would go unseen.
    food.transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    const glm::quat rotation = food.transform().rotation();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0.05f, 0)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(food.transform().rotation(), rotation)), 1.0f, 1e-5f);

    MoveController(kRight, {1, 0, 0});
    engine.Run(2, kStep);
    // The offset from the moment of the grab is kept: the hand goes from x 0 to 1, so the food
    // goes from 0.1 to 1.1 and keeps its height of 0.05.
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(1.1f, 0.05f, 0)), 0.0f, 1e-3f);
    (void)hand;
}

// One row of the offset table: which controller holds, whether position snapping is on, and the
// offset from hand to object that the grabber should store.
struct SnapOffsetCase {
    const char* name;
    XRController controller;
    bool snapPosition;
    glm::vec3 expectedOffset;
};

class SnapOffset : public Kitchen, public testing::WithParamInterface<SnapOffsetCase> {};

TEST_P(SnapOffset, LeftControllerMirrorsTheOffsetX) {
    const SnapOffsetCase& c = GetParam();
    Hand hand = MakeHand(engine, Anchor(c.controller), "hand", c.controller);
    // A grip that is not at the hand's origin makes its share of the sum visible: 0.02 from the
    // grip plus 0.2 from the snap offset gives the 0.22 expected in y.
    hand.grip->SetLocalPosition({0, 0.02f, 0});
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    SceneBatch scene(engine);
    auto offset = scene.Object("offset").Position({0.1f, 0.2f, 0.3f});
    scene.Commit();
    // The snap offset is assigned in each row, and this flag alone decides whether it is used.
    food.m_snapPosition = c.snapPosition;
    food.m_snapOffset = engine::Ref<engine::Transform>(offset.transform());
    engine.Run(2, kStep);
    Grip(c.controller, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_NEAR(glm::distance(hand.grabber->grabbedObjectPosOff(), c.expectedOffset), 0.0f, 1e-5f);
}

// With snapping on, the right hand gets the offset x of 0.1 as it is and the left hand gets -0.1,
// while y and z are the same for both. Without snapping, the left hand stores the object's real
// place relative to it, 0.1 in x, with no mirroring and no grip share.
INSTANTIATE_TEST_SUITE_P(Table, SnapOffset,
                         testing::Values(SnapOffsetCase{"right", kRight, true, {0.1f, 0.22f, 0.3f}},
                                         SnapOffsetCase{"left", kLeft, true, {-0.1f, 0.22f, 0.3f}},
                                         SnapOffsetCase{"noSnap", kLeft, false, {0.1f, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Kitchen, SnapOrientationTakesTheGripRotationTimesTheOffsetRotation) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    // The two rotations turn about different axes, so their product depends on the order. The
    // expected value has the offset rotation on the left, and swapping the factors would fail the
    // check.
    const glm::quat gripRot = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    const glm::quat offsetRot = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    hand.grip->SetLocalRotation(gripRot);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    SceneBatch scene(engine);
    auto offset = scene.Object("offset").Rotation(offsetRot);
    scene.Commit();
    food.m_snapOrientation = true;
    food.m_snapOffset = engine::Ref<engine::Transform>(offset.transform());
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_NEAR(std::abs(glm::dot(hand.grabber->grabbedObjectRotOff(), offsetRot * gripRot)), 1.0f,
                1e-5f);
}

TEST_F(Kitchen, ReleaseHandsOverTheControllerVelocityWithTheAngularOneNegated) {
    // A tracking space turned a quarter about y: tracking-space velocities come out turned.
    rig.object->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The hand is made after the tracking space has been turned, so it starts out in the turned
    // frame.
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food =
        MakeFood<ApplyThrowForceModule>(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    // Placed relative to wherever the hand really is, so the food is in reach whatever the turned
    // rig does to the hand's position.
    food.transform().SetPosition(hand.object->transform().position() + glm::vec3(0.05f, 0, 0));
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    // Set just before the opening frame, so the values belong to the release and not to the grab
    // or the hold.
    input.SetVelocity(kRight, {1, 0, 0}, {0, 0, 2});
    Grip(kRight, 0.0f);
    auto* grabEnd = dynamic_cast<HookJournal*>(food.GetComponent<HookJournal>());
    // One release adds two entries, the linear velocity first and the angular one second. Exactly
    // two therefore also means the release happened once.
    ASSERT_EQ(grabEnd->releaseVelocities.size(), 2u);
    const glm::vec3 linear = grabEnd->releaseVelocities[0];
    const glm::vec3 angular = grabEnd->releaseVelocities[1];
    // A quarter turn about y takes x to -z, so (1, 0, 0) arrives as (0, 0, -1). It also takes z to
    // x, so the angular (0, 0, 2) turns into (2, 0, 0) and is handed over negated as (-2, 0, 0).
    EXPECT_NEAR(glm::distance(linear, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(angular, glm::vec3(-2, 0, 0)), 0.0f, 1e-5f);
    auto* body = food.GetComponent<engine::Rigidbody>();
    // The throw needs a body that is dynamic again. With the throw module on the object, the body
    // then moves with exactly the velocities that the hook received.
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(glm::distance(body->velocity(), linear), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(body->angularVelocity(), angular), 0.0f, 1e-4f);
}

TEST_F(Kitchen, ThePlayersBodyIgnoresAHeldObjectUntilATenthOfASecondAfterRelease) {
    SceneBatch scene(engine);
    // The player's box is well below the food and the two do not touch. The test reads the ignore
    // flag of the collider pair rather than waiting for a contact.
    auto player = scene.Object("player").Position({0, -2, 0});
    auto& body = AddBox(player, {0.5f, 0.5f, 0.5f});
    scene.Commit();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [&](Grabber& g) {
        g.m_player = engine::Ref<engine::GameObject>(player.gameObject());
    });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& foodBox = *food.GetComponent<engine::Collider>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox));
    Grip(kRight, 0.0f);
    // Letting go does not lift the ignore flag at once, so an object released close to the player
    // does not collide with the player's body in that moment.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox));
    for (int frame = 1; frame <= 8; ++frame) {  // 8/90 s < 0.1 s of game time
        engine.Tick(kStep);
        EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox)) << frame;
    }
    // Eleven frames since the release make 11/90 s, about 0.122 s, which is past the 0.1 s limit.
    engine.Run(3, kStep);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(body, foodBox));
    (void)hand;
}

TEST_F(Kitchen, AParentingHandCarriesTheObjectAsAChildAndHidesItsModel) {
    engine::MeshRenderer* model = nullptr;
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, HandShape{},
                         [&](Grabber& g, engine::ObjectBuilder& handObject) {
                             g.m_parentHeldObject = true;
                             g.m_hideHandOnGrab = true;
                             // The pointer is kept outside the callback so that the test can look
                             // at the renderer after the hand has been built.
                             model = &handObject.Add<engine::MeshRenderer>();
                             g.m_renderer = engine::Ref<engine::Renderer>(model);
                         });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_EQ(food.transform().parent(), &hand.object->transform());
    EXPECT_FALSE(model->enabled());
    MoveController(kRight, {0, 1, 0});
    // The food has no move module, so the hierarchy alone carries it: the hand rises by 1 and the
    // child keeps its offset of 0.1.
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 1, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(Lines("food move "), 0) << "a parenting hand does not call the move hook";
    Grip(kRight, 0.0f);
    // Release undoes both effects of the grab: the object leaves the hand's hierarchy and the
    // model is shown again.
    EXPECT_EQ(food.transform().parent(), nullptr);
    EXPECT_TRUE(model->enabled());
}

TEST_F(Kitchen, ClosingAnEmptyHandHidesItsModelToo) {
    engine::MeshRenderer* model = nullptr;
    MakeHand(engine, *rig.right, "hand", kRight, HandShape{},
             [&](Grabber& g, engine::ObjectBuilder& hand) {
                 g.m_hideHandOnGrab = true;
                 model = &hand.Add<engine::MeshRenderer>();
                 g.m_renderer = engine::Ref<engine::Renderer>(model);
             });
    // There is no food in this scene, so the squeeze below closes the hand without a grab.
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_TRUE(model->enabled()) << "hidden only by a successful grab";
    Grip(kRight, 0.0f);
    EXPECT_TRUE(model->enabled());
}

TEST_F(Kitchen, AHandWithoutARigUpdatesItselfEveryFrame) {
    SceneBatch scene(engine);
    // An anchor that does not belong to the rig, placed away from the origin. The food stands at
    // 5.1, so it is in reach only if the hand really is at this anchor.
    auto anchor = scene.Object("anchor").Position({5, 0, 0});
    scene.Commit();
    Hand hand = MakeHand(engine, anchor.gameObject(), "hand", kRight);
    EXPECT_TRUE(hand.grabber->operatingWithoutCameraRig());
    ModularInteract& food = MakeFood(engine, "food", {5.1f, 0, 0}, nullptr, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_TRUE(food.isGrabbed());
    // The counterpart on a rig anchor, which shows that the flag depends on where the hand is
    // attached.
    Hand rigged = MakeHand(engine, *rig.left, "rigged", kLeft);
    EXPECT_FALSE(rigged.grabber->operatingWithoutCameraRig());
}

// ---- two hands ---------------------------------------------------------------------------------

TEST_F(Kitchen, TakingFromTheOtherHandReleasesThereFirstAndRaisesTheNewHandsOnGrabOnce) {
    Hand right = MakeHand(engine, *rig.right, "right", kRight);
    Hand left = MakeHand(engine, *rig.left, "left", kLeft);
    int rightGrabs = 0, leftGrabs = 0;
    right.grabber->onGrab += [&](Grabbable&) { ++rightGrabs; };
    left.grabber->onGrab += [&](Grabbable&) { ++leftGrabs; };
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    // The left hand goes to 0.2 and the right stays at 0, so the food at 0.1 is equally near to
    // both.
    MoveController(kLeft, {0.2f, 0, 0});
    Grip(kRight, 1.0f);
    ASSERT_EQ(food.grabbedBy(), right.grabber);
    engine.Run(2, kStep);
    journal.clear();

    Grip(kLeft, 1.0f);
    EXPECT_EQ(food.grabbedBy(), left.grabber);
    EXPECT_EQ(right.grabber->grabbedObject(), nullptr);
    // The right grip is still fully squeezed here. Losing the object to the other hand reopens the
    // volumes without waiting for the grip to open.
    EXPECT_TRUE(right.grabber->grabVolumeEnabled());
    EXPECT_EQ(left.grabber->grabbedObject(), &food);
    EXPECT_EQ(rightGrabs, 1);
    EXPECT_EQ(leftGrabs, 1);
    // The grabEnd caused by the first hand comes before the grabBegin of the second, so hook code
    // sees complete pairs and never two begins in a row.
    EXPECT_EQ(WithoutMoves(),
              (Journal{"food grabEnd held kinematic", "food grabBegin held kinematic",
                       "food moveTeleport held kinematic"}));
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());

    Grip(kRight, 0.0f);  // the first hand opening now has nothing to release
    EXPECT_EQ(food.grabbedBy(), left.grabber);
}

TEST_F(Kitchen, AHandOverRestoresTheFlagsBeforeTheNewHandGrabs) {
    Hand right = MakeHand(engine, *rig.right, "right", kRight);
    Hand left = MakeHand(engine, *rig.left, "left", kLeft);
    SceneBatch scene(engine);
    auto go = scene.Object("jug").Position({0.1f, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    AddBody(go, false);
    // This component notes the state before the base step. The usual hook journal sees the object
    // only once it is held again, when the brief free state between the hands is already over.
    go.Add<GrabEntryJournal>([&](GrabEntryJournal& j) { j.journal = &journal; });
    scene.Commit();
    MoveController(kLeft, {0.2f, 0, 0});
    Grip(kRight, 1.0f);
    Grip(kLeft, 1.0f);
    // If the second line read kinematic, the new hand would take that as the object's original
    // state and restore it on release, leaving the object frozen.
    EXPECT_EQ(journal,
              (Journal{"grab reaches right free dynamic", "grab reaches left free dynamic"}))
        << "the first hand's release ran completely before the second grab began";
    EXPECT_EQ(go.gameObject().GetComponent<Grabbable>()->grabbedBy(), left.grabber);
    EXPECT_TRUE(go.gameObject().GetComponent<engine::Rigidbody>()->isKinematic());
    (void)right;
}

TEST_F(Kitchen, AnObjectThatForbidsOffhandGrabStaysInItsHand) {
    Hand right = MakeHand(engine, *rig.right, "right", kRight);
    Hand left = MakeHand(engine, *rig.left, "left", kLeft);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    food.m_allowOffhandGrab = false;
    MoveController(kLeft, {0.2f, 0, 0});
    Grip(kRight, 1.0f);
    Grip(kLeft, 1.0f);
    // The refused hand behaves like one that found nothing: it holds no object and its volumes
    // stay off until its grip opens.
    EXPECT_EQ(food.grabbedBy(), right.grabber);
    EXPECT_EQ(left.grabber->grabbedObject(), nullptr);
    EXPECT_FALSE(left.grabber->grabVolumeEnabled()) << "closed empty";
}

// ---- destruction -------------------------------------------------------------------------------

TEST_F(Kitchen, DestroyingAHeldPlainGrabbableReleasesItFromItsHand) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    SceneBatch scene(engine);
    auto cup = scene.Object("cup").Position({0.1f, 0, 0});
    AddBox(cup, {0.1f, 0.1f, 0.1f});
    AddBody(cup, false);
    // A plain Grabbable, without the modular layer on top. Here destruction makes the hand let go
    // by itself, unlike for the ModularInteract in the next test.
    cup.Add<Grabbable>();
    scene.Commit();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_NE(hand.grabber->grabbedObject(), nullptr);
    engine::Object::Destroy(cup.gameObject());
    engine.Tick(kStep);
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);
    EXPECT_TRUE(hand.grabber->grabVolumeEnabled()) << "released through ForceRelease";
    EXPECT_TRUE(hand.volume->enabled());
    engine.Run(12, kStep);  // the collision time-out of a destroyed object finds nothing to do
}

TEST_F(Kitchen, DestroyingAHeldModularInteractPreparesItTwiceAndTheHandLetsGoOnRelease) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    engine.Run(2, kStep);
    journal.clear();
    engine::Object::Destroy(food.gameObject());
    engine.Tick(kStep);
    // The first pair ends the hold and the second finds the object already free. Both read
    // kinematic because this path ends the grab without giving the body its old flag back.
    EXPECT_EQ(WithoutMoves(),
              (Journal{"food highlightEnd held kinematic", "food grabEnd held kinematic",
                       "food highlightEnd free kinematic", "food grabEnd free kinematic"}));
    EXPECT_EQ(log.Count("On Disable - food (GameObject)"), 1);
    EXPECT_EQ(log.Count("On Destroy"), 1);
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr) << "the reference reads as absent";
    EXPECT_FALSE(hand.grabber->grabVolumeEnabled()) << "the hand was not told";
    // Opening the grip is what brings this hand back: the release also runs when the held
    // reference has gone, and it switches the volumes on again.
    Grip(kRight, 0.0f);
    EXPECT_TRUE(hand.grabber->grabVolumeEnabled());
}

TEST_F(Kitchen, DestroyingAHandThatHoldsAnObjectReleasesIt) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    engine::Object::Destroy(hand.object);
    engine.Run(3, kStep);
    // The object outlives the hand, so it must not stay marked as held by something destroyed. It
    // goes through a normal release, with one grabEnd and its body dynamic again.
    EXPECT_FALSE(food.isGrabbed());
    EXPECT_FALSE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(Lines("food grabEnd held kinematic"), 1);
}

TEST_F(Kitchen, DisablingAHeldObjectEndsItsGrabWithZeroVelocitiesAndKeepsItKinematic) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    // A moving controller makes the zeros below meaningful: they come from the way the grab ends
    // and not from a hand at rest.
    input.SetVelocity(kRight, {3, 0, 0});
    journal.clear();
    // No frame runs between this call and the checks, so the hooks have to run inside the call
    // itself.
    food.gameObject().SetActive(false);
    EXPECT_EQ(journal,
              (Journal{"food highlightEnd held kinematic", "food grabEnd held kinematic"}));
    auto* hooks = food.GetComponent<HookJournal>();
    ASSERT_EQ(hooks->releaseVelocities.size(), 2u);
    EXPECT_EQ(hooks->releaseVelocities[0], glm::vec3(0.0f));
    EXPECT_EQ(hooks->releaseVelocities[1], glm::vec3(0.0f));
    EXPECT_FALSE(food.isGrabbed());
    // Only the object's side of the hold has ended. Code that switches a held object off and on
    // again has to expect a kinematic body and a hand that still refers to it.
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(hand.grabber->grabbedObject(), &food) << "the hand still holds the reference";
}

// ---- snap volumes and hands --------------------------------------------------------------------

TEST_F(Kitchen, GrabbingASnappedObjectRunsTheHooksBeforeAForcedUnsnap) {
    MakeHand(engine, *rig.right, "hand", kRight);
    SceneBatch scene(engine);
    auto volumeObject = scene.Object("volume").Position({0.1f, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.Add<SnapVolume>(
        [this](SnapVolume& v) { v.onUnsnap.AddListener([this] { ++unsnaps; }); });
    scene.Commit();
    ModularInteract& food =
        MakeFood(engine, "food", {0.1f, 0, 0}, &journal, std::make_shared<IngredientSO>("egg"));
    // The volume has to report the food entering before it can snap it. The next check makes sure
    // the grab really starts from a snapped object.
    engine.Run(2, kStep);
    ASSERT_EQ(food.snapVolume(), &volume);
    log.Clear();
    Grip(kRight, 1.0f);
    // The "snapped" at the end shows that the object still had its volume when the hook ran. The
    // checks below find it gone, so the unsnap follows the hooks within the same grab.
    EXPECT_EQ(journal[1], "food grabBegin held kinematic snapped");
    EXPECT_TRUE(volume.snappedObjects().empty());
    EXPECT_FALSE(food.snapVolume());
    EXPECT_EQ(food.transform().parent(), nullptr);
    EXPECT_EQ(unsnaps, 1);
    EXPECT_EQ(log.Count("Unsnap - food (GameObject)"), 1);
    EXPECT_EQ(log.Count("True - False"), 1);
    EXPECT_EQ(log.Count("Should cancel"), 0);

    // Released while still inside: no new entry, so not snapped again.
    Grip(kRight, 0.0f);
    engine.Run(3, kStep);
    EXPECT_FALSE(food.snapVolume());
    // Moving out to x 3 and back makes the physics report a new entry, and that is what snaps the
    // object again.
    food.transform().SetPosition({3, 0, 0});
    engine.Run(2, kStep);
    food.transform().SetPosition({0.1f, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(food.snapVolume(), &volume);
}

TEST_F(Kitchen, AHeldObjectPassingThroughASnapVolumeIsNotSnapped) {
    SceneBatch scene(engine);
    auto volumeObject = scene.Object("volume").Position({2, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.Add<SnapVolume>();
    scene.Commit();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    // The follow module is needed here, because without it the food would stay at 0.1 and never
    // reach the volume.
    MakeFood<MoveOnMoveModule>(engine, "food", {0.1f, 0, 0}, nullptr,
                               std::make_shared<IngredientSO>("egg"));
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    // The food keeps 0.1 ahead of the hand, so it passes 1.1, then 2.0 at the centre of the
    // volume, then 3.1 on the far side.
    for (float x : {1.0f, 1.9f, 3.0f}) MoveController(kRight, {x, 0, 0});
    EXPECT_TRUE(volume.snappedObjects().empty());
    // Brings the food to the centre again and lets go there. It entered while held, and the
    // release itself does not count as an entry.
    MoveController(kRight, {1.9f, 0, 0});
    Grip(kRight, 0.0f);
    engine.Run(3, kStep);
    EXPECT_TRUE(volume.snappedObjects().empty())
        << "snapped only when the physics reports it entering again";
    (void)hand;
}

TEST_F(Kitchen, ReleasingAnObjectWhoseSnapVolumeIsStillSetSnapsItBack) {
    SceneBatch scene(engine);
    auto volumeObject = scene.Object("volume").Position({3, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.Add<SnapVolume>();
    scene.Commit();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    // Unsnapped while switched off, an object keeps its volume; free it by hand and make it dynamic
    // again, so that only the release can snap it back.
    volume.SnapObject(food);
    food.gameObject().SetActive(false);
    // Forced while the object is inactive, this takes it off the volume's list but leaves the
    // object's own reference to the volume. The release below depends on that mismatch.
    volume.UnsnapObject(food, true);
    food.gameObject().SetActive(true);
    food.transform().SetParent(nullptr, true);
    food.GetComponent<engine::Rigidbody>()->SetKinematic(false);
    engine.Run(2, kStep);
    // The starting state the test needs: the object names a volume whose list does not contain it,
    // and the frames just run have not snapped it again.
    ASSERT_EQ(food.snapVolume(), &volume);
    ASSERT_TRUE(volume.snappedObjects().empty());
    Grip(kRight, 1.0f);
    ASSERT_EQ(hand.grabber->grabbedObject(), &food);
    ASSERT_EQ(food.snapVolume(), &volume) << "the forced unsnap of the grab finds it unlisted";
    Grip(kRight, 0.0f);
    // Snapping back restores all three parts of the snapped state: the entry in the list, the
    // parent, and the kinematic body.
    EXPECT_EQ(volume.snappedObjects().size(), 1u);
    EXPECT_EQ(food.transform().parent(), &volume.transform());
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
}

// ---- candidates per grab volume ----------------------------------------------------------------

TEST_F(Kitchen, ACollidersCountHasOneEntryPerGrabVolumeItIsIn) {
    Hand hand = MakeHand(
        engine, *rig.right, "hand", kRight, HandShape{},
        [&](Grabber& g, engine::ObjectBuilder& handObject) {
            // A second sphere around the same hand. At a distance of 0.1 the food is inside both
            // volumes, and each one reports it separately.
            auto second = handObject.Child("secondVolume");
            g.m_grabVolumes.push_back(engine::Ref<engine::Collider>(AddSphere(second, 0.3f, true)));
        });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->grabCandidates().CountOf(food), 2);
    Grip(kRight, 1.0f);
    // Grabbing empties the whole record instead of counting down one volume at a time. If old
    // counts survived, the new entries after the release would bring the total to 4 instead of 2.
    EXPECT_TRUE(hand.grabber->grabCandidates().empty());
    for (const auto& volume : hand.grabber->m_grabVolumes) EXPECT_FALSE(volume->enabled());
    Grip(kRight, 0.0f);
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->grabCandidates().CountOf(food), 2)
        << "both volumes report it entering again";
}

// ---- a hand that moves its own body ------------------------------------------------------------

TEST_F(Kitchen, AHandMovingItsOwnBodyDoesNotListenToTheRig) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight,
                         [](Grabber& g) { g.m_moveHandPosition = true; });
    EXPECT_TRUE(hand.grabber->operatingWithoutCameraRig());
    ModularInteract& food =
        MakeFood<MoveOnMoveModule>(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    journal.clear();
    engine.Run(4, kStep);
    // The count has to be exact: a hand that also followed the rig's updates would move its object
    // more than once per frame and log more than four lines.
    EXPECT_EQ(Lines("food move "), 4)
        << "one anchor update per frame, from the hand's own per-frame step";
    MoveController(kRight, {0, 0, 1});
    engine.Run(2, kStep);
    EXPECT_NEAR(glm::distance(hand.object->transform().position(), glm::vec3(0, 0, 1)), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0, 1)), 0.0f, 1e-3f);
}

TEST_F(Kitchen, AModularInteractWithoutAMoveModuleStaysWhereItIsWhileHeld) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    MoveController(kRight, {1, 0, 0});
    engine.Run(2, kStep);
    // The hook is called as the hand moves, but calling it changes nothing by itself. The position
    // only changes if a module on the object acts on the call.
    EXPECT_GT(Lines("food move "), 0);
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0, 0)), 0.0f, 1e-5f);
    (void)hand;
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(Kitchen, AGrabbableWithNeitherGrabPointsNorAColliderFailsAtCreation) {
    SceneBatch scene(engine);
    auto go = scene.Object("ghost").Position({3, 0, 0});
    AddBody(go, false);
    // The body alone is not enough: a grabbable needs a collider or explicit grab points to be
    // grabbed by.
    Grabbable& ghost = go.Add<Grabbable>();
    EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());  // held until the commit
    scene.Commit();
    // The failure arrives as a logged exception and is not thrown out of the commit, so the test
    // can go on using the component afterwards.
    EXPECT_EQ(log.texts(engine::LogType::Exception),
              (std::vector<std::string>{
                  "Grabbables cannot have zero grab points and no collider -- please add a grab "
                  "point or collider."}));
    EXPECT_TRUE(ghost.grabPoints().empty());
    engine.Run(2, kStep);  // the failure stays inside the component
}

TEST_F(Kitchen, ReleasingAGrabbableWithoutABodyWarnsAndFinishesTheRelease) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    SceneBatch scene(engine);
    auto go = scene.Object("plate").Position({0.1f, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    ModularInteract& plate = go.Add<ModularInteract>();
    // The journal hook is attached by hand because this object is put together piece by piece,
    // leaving out the body.
    go.Add<HookJournal>([&](HookJournal& hooks) { hooks.journal = &journal; });
    scene.Commit();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(plate.isGrabbed());
    // Grabbing works without a body and without this warning, so the one found later comes from
    // the release.
    EXPECT_EQ(log.Count("Grabbable has no Rigidbody atached!"), 0);
    Grip(kRight, 0.0f);
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              (std::vector<std::string>{"Grabbable has no Rigidbody atached!"}));
    // The warning does not cut the release short. The object is free, the hand is empty with its
    // volumes on, and the hook has run once.
    EXPECT_FALSE(plate.isGrabbed());
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);
    EXPECT_TRUE(hand.grabber->grabVolumeEnabled());
    EXPECT_EQ(Lines("plate grabEnd"), 1);
}

TEST_F(Kitchen, TheFollowModuleWarnsAndSkipsTheMoveOfAnObjectNoLongerMarkedHeld) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food =
        MakeFood<MoveOnMoveModule>(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    food.PrepareDisable();  // as a cooking process does: the hand keeps its reference
    log.Clear();
    // Only the pose is set, and a single tick follows, so the list below holds the warnings of
    // exactly one frame. More frames would repeat them.
    input.SetPose(kRight, {1, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              (std::vector<std::string>{"No Collider attached to Grabbable",
                                        "Warning: Grabbed Rigidbody is null"}));
    engine.Run(2, kStep);
    // The hand is at x 1 by now and still refers to the food, yet the food stays at 0.1, because
    // the move is skipped while the object is not marked as held.
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(hand.grabber->grabbedObject(), &food);
}

TEST_F(Kitchen, TheFollowModuleWarnsWithoutAModularInteract) {
    SceneBatch scene(engine);
    auto go = scene.Object("loose");
    auto& module = go.Add<MoveOnMoveModule>();
    scene.Commit();
    log.Clear();
    // Called directly, since no hand can hold an object that has only the module. The target is
    // (1, 0, 0), so the unchanged origin below proves that the call stopped at the warning.
    module.MoveGrabbedObject({1, 0, 0}, glm::quat(1, 0, 0, 0), {0, 0, 0}, glm::quat(1, 0, 0, 0),
                             true);
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              (std::vector<std::string>{"Warning: Modular Interact is null"}));
    EXPECT_EQ(go.transform().position(), glm::vec3(0.0f));
}
