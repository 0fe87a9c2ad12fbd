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

constexpr XRController kLeft = XRController::LeftTouch;
constexpr XRController kRight = XRController::RightTouch;

class Kitchen : public testing::Test {
protected:
    Journal journal;  // outlives the engine, whose teardown still reports
    int unsnaps = 0;  // likewise
    engine::Engine engine;
    engine::SimulatedXRInput input;
    engine::LogCapture log;
    Rig rig = MakeRig(engine);

    engine::GameObject& Anchor(XRController c) { return c == kLeft ? *rig.left : *rig.right; }

    // Places the controller and runs a frame, so the anchors and then the physics see the pose.
    void MoveController(XRController c, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        input.SetPose(c, position, rotation);
        engine.Run(2, kStep);
    }
    void Grip(XRController c, float value) {
        input.SetGrip(c, value);
        engine.Tick(kStep);
    }
    // The journal without the move hook's lines of every anchor update.
    Journal WithoutMoves() const {
        Journal out;
        for (const auto& l : journal)
            if (l.find(" move ") == std::string::npos) out.push_back(l);
        return out;
    }
    int Lines(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : journal) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// Notes, as a hand's grab reaches it and before the base step, whether the object is still
// marked as held and whether its body is kinematic.
class GrabEntryJournal : public ModularInteract {
public:
    Journal* journal = nullptr;
    void GrabBegin(Grabber& hand, engine::Collider& grabPoint) override {
        auto* body = GetComponent<engine::Rigidbody>();
        if (journal)
            journal->push_back(std::string("grab reaches ") + hand.gameObject().name() + (isGrabbed() ? " held" : " free") +
                               (body->isKinematic() ? " kinematic" : " dynamic"));
        ModularInteract::GrabBegin(hand, grabPoint);
    }
};

}  // namespace

// ---- grip hysteresis ---------------------------------------------------------------------------

struct GripCase {
    const char* name;
    std::vector<float> grips;  // one per frame, after a frame at 0
    int grabs;
    int releases;
    bool holdingAtEnd;
};

class GripHysteresis : public Kitchen, public testing::WithParamInterface<GripCase> {};

TEST_P(GripHysteresis, GrabsOnRisingThroughBeginAndReleasesOnFallingThroughEnd) {
    const GripCase& c = GetParam();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    int grabs = 0;
    hand.grabber->onGrab += [&](Grabbable&) { ++grabs; };
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    for (float g : c.grips) Grip(kRight, g);
    EXPECT_EQ(grabs, c.grabs);
    EXPECT_EQ(Lines("food grabEnd"), c.releases);
    EXPECT_EQ(hand.grabber->grabbedObject() == &food, c.holdingAtEnd);
    EXPECT_EQ(food.isGrabbed(), c.holdingAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GripHysteresis,
    testing::Values(GripCase{"rise_0_5_to_0_6_grabs", {0.5f, 0.6f}, 1, 0, true},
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
    EXPECT_FALSE(hand.grabber->m_grabVolumeEnabled);
    EXPECT_FALSE(hand.volume->enabled());
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);

    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(3, kStep);
    EXPECT_TRUE(hand.grabber->m_grabCandidates.empty());
    EXPECT_TRUE(journal.empty()) << "not highlighted while closed";
    Grip(kRight, 0.6f);
    Grip(kRight, 0.4f);
    EXPECT_FALSE(food.isGrabbed());

    Grip(kRight, 0.3f);  // release through 0.35: the volumes come back and report it entering
    EXPECT_TRUE(hand.volume->enabled());
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->m_closestGrabbable.get(), &food);
    EXPECT_EQ(journal, (Journal{"food highlightBegin free dynamic"}));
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
    EXPECT_EQ(food.m_grabbedCollider.get(), food.GetComponent<engine::Collider>());
    ASSERT_EQ(hand.audio->oneShots().size(), 1u);
    EXPECT_EQ(hand.audio->oneShots()[0].clip, sound);
    Grip(kRight, 0.0f);
    EXPECT_FALSE(food.isGrabbed());
    EXPECT_FALSE(food.GetComponent<engine::Rigidbody>()->isKinematic()) << "restored after the handlers";
    EXPECT_EQ(WithoutMoves(), (Journal{"food highlightBegin free dynamic", "food grabBegin held kinematic",
                                       "food moveTeleport held kinematic", "food highlightEnd held kinematic",
                                       "food grabEnd held kinematic"}))
        << "the highlight ends at the frame after the grab, as the candidates went with the volumes";
    engine.Run(2, kStep);
    EXPECT_EQ(journal.back(), "food highlightBegin free dynamic") << "the reopened hand finds it again";
}

TEST_F(Kitchen, AGrabWithoutSnappingDoesNotMoveTheObjectAndItFollowsTheHand) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0.05f, 0}, &journal, nullptr, false);
    food.gameObject().AddComponent<MoveOnMoveModule>();
    food.transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    const glm::quat rotation = food.transform().rotation();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0.05f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(food.transform().rotation(), rotation)), 1.0f, 1e-5f);

    MoveController(kRight, {1, 0, 0});
    engine.Run(2, kStep);
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(1.1f, 0.05f, 0)), 0.0f, 1e-3f);
    (void)hand;
}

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
    hand.grip->SetLocalPosition({0, 0.02f, 0});
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    engine::GameObject& offset = Object(engine, "offset", {0.1f, 0.2f, 0.3f});
    food.m_snapPosition = c.snapPosition;
    food.m_snapOffset = engine::Ref<engine::Transform>(offset.transform());
    engine.Run(2, kStep);
    Grip(c.controller, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_NEAR(glm::distance(hand.grabber->m_grabbedObjectPosOff, c.expectedOffset), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapOffset,
                         testing::Values(SnapOffsetCase{"right", kRight, true, {0.1f, 0.22f, 0.3f}},
                                         SnapOffsetCase{"left", kLeft, true, {-0.1f, 0.22f, 0.3f}},
                                         SnapOffsetCase{"noSnap", kLeft, false, {0.1f, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Kitchen, SnapOrientationTakesTheGripRotationTimesTheOffsetRotation) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    const glm::quat gripRot = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    const glm::quat offsetRot = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    hand.grip->SetLocalRotation(gripRot);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    engine::GameObject& offset = Object(engine, "offset", {0, 0, 0});
    offset.transform().SetRotation(offsetRot);
    food.m_snapOrientation = true;
    food.m_snapOffset = engine::Ref<engine::Transform>(offset.transform());
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_NEAR(std::abs(glm::dot(hand.grabber->m_grabbedObjectRotOff, offsetRot * gripRot)), 1.0f, 1e-5f);
}

TEST_F(Kitchen, ReleaseHandsOverTheControllerVelocityWithTheAngularOneNegated) {
    // A tracking space turned a quarter about y: tracking-space velocities come out turned.
    rig.object->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    food.gameObject().AddComponent<ApplyThrowForceModule>();
    food.transform().SetPosition(hand.object->transform().position() + glm::vec3(0.05f, 0, 0));
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    input.SetVelocity(kRight, {1, 0, 0}, {0, 0, 2});
    Grip(kRight, 0.0f);
    auto* grabEnd = dynamic_cast<HookJournal*>(food.GetComponent<HookJournal>());
    ASSERT_EQ(grabEnd->releaseVelocities.size(), 2u);
    const glm::vec3 linear = grabEnd->releaseVelocities[0];
    const glm::vec3 angular = grabEnd->releaseVelocities[1];
    EXPECT_NEAR(glm::distance(linear, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(angular, glm::vec3(-2, 0, 0)), 0.0f, 1e-5f);
    auto* body = food.GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(glm::distance(body->velocity(), linear), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(body->angularVelocity(), angular), 0.0f, 1e-4f);
}

TEST_F(Kitchen, ThePlayersBodyIgnoresAHeldObjectUntilATenthOfASecondAfterRelease) {
    engine::GameObject& player = Object(engine, "player", {0, -2, 0});
    auto& body = AddBox(player, {0.5f, 0.5f, 0.5f});
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [&](Grabber& g) {
        g.m_player = engine::Ref<engine::GameObject>(player);
    });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& foodBox = *food.GetComponent<engine::Collider>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox));
    Grip(kRight, 0.0f);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox));
    for (int frame = 1; frame <= 8; ++frame) {  // 8/90 s < 0.1 s of game time
        engine.Tick(kStep);
        EXPECT_TRUE(engine::Physics::GetIgnoreCollision(body, foodBox)) << frame;
    }
    engine.Run(3, kStep);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(body, foodBox));
    (void)hand;
}

TEST_F(Kitchen, AParentingHandCarriesTheObjectAsAChildAndHidesItsModel) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [](Grabber& g) {
        g.m_parentHeldObject = true;
        g.m_hideHandOnGrab = true;
    });
    auto& model = hand.object->AddComponent<engine::MeshRenderer>();
    hand.grabber->m_renderer = engine::Ref<engine::Renderer>(model);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_EQ(food.transform().parent(), &hand.object->transform());
    EXPECT_FALSE(model.enabled());
    MoveController(kRight, {0, 1, 0});
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 1, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(Lines("food move "), 0) << "a parenting hand does not call the move hook";
    Grip(kRight, 0.0f);
    EXPECT_EQ(food.transform().parent(), nullptr);
    EXPECT_TRUE(model.enabled());
}

TEST_F(Kitchen, ClosingAnEmptyHandHidesItsModelToo) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [](Grabber& g) { g.m_hideHandOnGrab = true; });
    auto& model = hand.object->AddComponent<engine::MeshRenderer>();
    hand.grabber->m_renderer = engine::Ref<engine::Renderer>(model);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_TRUE(model.enabled()) << "hidden only by a successful grab";
    Grip(kRight, 0.0f);
    EXPECT_TRUE(model.enabled());
}

TEST_F(Kitchen, AHandWithoutARigUpdatesItselfEveryFrame) {
    engine::GameObject& anchor = Object(engine, "anchor", {5, 0, 0});
    Hand hand = MakeHand(engine, anchor, "hand", kRight);
    EXPECT_TRUE(hand.grabber->m_operatingWithoutCameraRig);
    ModularInteract& food = MakeFood(engine, "food", {5.1f, 0, 0}, nullptr, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    EXPECT_TRUE(food.isGrabbed());
    Hand rigged = MakeHand(engine, *rig.left, "rigged", kLeft);
    EXPECT_FALSE(rigged.grabber->m_operatingWithoutCameraRig);
}

// ---- two hands ---------------------------------------------------------------------------------

TEST_F(Kitchen, TakingFromTheOtherHandReleasesThereFirstAndRaisesTheNewHandsOnGrabOnce) {
    Hand right = MakeHand(engine, *rig.right, "right", kRight);
    Hand left = MakeHand(engine, *rig.left, "left", kLeft);
    int rightGrabs = 0, leftGrabs = 0;
    right.grabber->onGrab += [&](Grabbable&) { ++rightGrabs; };
    left.grabber->onGrab += [&](Grabbable&) { ++leftGrabs; };
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    MoveController(kLeft, {0.2f, 0, 0});
    Grip(kRight, 1.0f);
    ASSERT_EQ(food.grabbedBy(), right.grabber);
    engine.Run(2, kStep);
    journal.clear();

    Grip(kLeft, 1.0f);
    EXPECT_EQ(food.grabbedBy(), left.grabber);
    EXPECT_EQ(right.grabber->grabbedObject(), nullptr);
    EXPECT_TRUE(right.grabber->m_grabVolumeEnabled);
    EXPECT_EQ(left.grabber->grabbedObject(), &food);
    EXPECT_EQ(rightGrabs, 1);
    EXPECT_EQ(leftGrabs, 1);
    EXPECT_EQ(WithoutMoves(), (Journal{"food grabEnd held kinematic", "food grabBegin held kinematic",
                                       "food moveTeleport held kinematic"}));
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());

    Grip(kRight, 0.0f);  // the first hand opening now has nothing to release
    EXPECT_EQ(food.grabbedBy(), left.grabber);
}

TEST_F(Kitchen, AHandOverRestoresTheFlagsBeforeTheNewHandGrabs) {
    Hand right = MakeHand(engine, *rig.right, "right", kRight);
    Hand left = MakeHand(engine, *rig.left, "left", kLeft);
    engine::GameObject& go = Object(engine, "jug", {0.1f, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    AddBody(go, false);
    go.AddComponent<GrabEntryJournal>().journal = &journal;
    MoveController(kLeft, {0.2f, 0, 0});
    Grip(kRight, 1.0f);
    Grip(kLeft, 1.0f);
    EXPECT_EQ(journal, (Journal{"grab reaches right free dynamic", "grab reaches left free dynamic"}))
        << "the first hand's release ran completely before the second grab began";
    EXPECT_EQ(go.GetComponent<Grabbable>()->grabbedBy(), left.grabber);
    EXPECT_TRUE(go.GetComponent<engine::Rigidbody>()->isKinematic());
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
    EXPECT_EQ(food.grabbedBy(), right.grabber);
    EXPECT_EQ(left.grabber->grabbedObject(), nullptr);
    EXPECT_FALSE(left.grabber->m_grabVolumeEnabled) << "closed empty";
}

// ---- destruction -------------------------------------------------------------------------------

TEST_F(Kitchen, DestroyingAHeldPlainGrabbableReleasesItFromItsHand) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    engine::GameObject& cup = Object(engine, "cup", {0.1f, 0, 0});
    AddBox(cup, {0.1f, 0.1f, 0.1f});
    AddBody(cup, false);
    cup.AddComponent<Grabbable>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_NE(hand.grabber->grabbedObject(), nullptr);
    engine::Object::Destroy(cup);
    engine.Tick(kStep);
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);
    EXPECT_TRUE(hand.grabber->m_grabVolumeEnabled) << "released through ForceRelease";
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
    EXPECT_EQ(WithoutMoves(), (Journal{"food highlightEnd held kinematic", "food grabEnd held kinematic",
                                       "food highlightEnd free kinematic", "food grabEnd free kinematic"}));
    EXPECT_EQ(log.Count("On Disable - food (GameObject)"), 1);
    EXPECT_EQ(log.Count("On Destroy"), 1);
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr) << "the reference reads as absent";
    EXPECT_FALSE(hand.grabber->m_grabVolumeEnabled) << "the hand was not told";
    Grip(kRight, 0.0f);
    EXPECT_TRUE(hand.grabber->m_grabVolumeEnabled);
}

TEST_F(Kitchen, DestroyingAHandThatHoldsAnObjectReleasesIt) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    engine::Object::Destroy(hand.object);
    engine.Run(3, kStep);
    EXPECT_FALSE(food.isGrabbed());
    EXPECT_FALSE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(Lines("food grabEnd held kinematic"), 1);
}

TEST_F(Kitchen, DisablingAHeldObjectEndsItsGrabWithZeroVelocitiesAndKeepsItKinematic) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    input.SetVelocity(kRight, {3, 0, 0});
    journal.clear();
    food.gameObject().SetActive(false);
    EXPECT_EQ(journal, (Journal{"food highlightEnd held kinematic", "food grabEnd held kinematic"}));
    auto* hooks = food.GetComponent<HookJournal>();
    ASSERT_EQ(hooks->releaseVelocities.size(), 2u);
    EXPECT_EQ(hooks->releaseVelocities[0], glm::vec3(0.0f));
    EXPECT_EQ(hooks->releaseVelocities[1], glm::vec3(0.0f));
    EXPECT_FALSE(food.isGrabbed());
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(hand.grabber->grabbedObject(), &food) << "the hand still holds the reference";
}

// ---- snap volumes and hands --------------------------------------------------------------------

TEST_F(Kitchen, GrabbingASnappedObjectRunsTheHooksBeforeAForcedUnsnap) {
    MakeHand(engine, *rig.right, "hand", kRight);
    engine::GameObject& volumeObject = Object(engine, "volume", {0.1f, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.AddComponent<SnapVolume>();
    volume.onUnsnap.AddListener([this] { ++unsnaps; });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, std::make_shared<IngredientSO>("egg"));
    engine.Run(2, kStep);
    ASSERT_EQ(food.snapVolume.get(), &volume);
    log.Clear();
    Grip(kRight, 1.0f);
    EXPECT_EQ(journal[1], "food grabBegin held kinematic snapped");
    EXPECT_TRUE(volume.snappedObjects.empty());
    EXPECT_FALSE(food.snapVolume);
    EXPECT_EQ(food.transform().parent(), nullptr);
    EXPECT_EQ(unsnaps, 1);
    EXPECT_EQ(log.Count("Unsnap - food (GameObject)"), 1);
    EXPECT_EQ(log.Count("True - False"), 1);
    EXPECT_EQ(log.Count("Should cancel"), 0);

    // Released while still inside: no new entry, so not snapped again.
    Grip(kRight, 0.0f);
    engine.Run(3, kStep);
    EXPECT_FALSE(food.snapVolume);
    food.transform().SetPosition({3, 0, 0});
    engine.Run(2, kStep);
    food.transform().SetPosition({0.1f, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(food.snapVolume.get(), &volume);
}

TEST_F(Kitchen, AHeldObjectPassingThroughASnapVolumeIsNotSnapped) {
    engine::GameObject& volumeObject = Object(engine, "volume", {2, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.AddComponent<SnapVolume>();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, nullptr, std::make_shared<IngredientSO>("egg"));
    food.gameObject().AddComponent<MoveOnMoveModule>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    for (float x : {1.0f, 1.9f, 3.0f}) MoveController(kRight, {x, 0, 0});
    EXPECT_TRUE(volume.snappedObjects.empty());
    MoveController(kRight, {1.9f, 0, 0});
    Grip(kRight, 0.0f);
    engine.Run(3, kStep);
    EXPECT_TRUE(volume.snappedObjects.empty()) << "snapped only when the physics reports it entering again";
    (void)hand;
}

TEST_F(Kitchen, ReleasingAnObjectWhoseSnapVolumeIsStillSetSnapsItBack) {
    engine::GameObject& volumeObject = Object(engine, "volume", {3, 0, 0});
    AddBox(volumeObject, {0.5f, 0.5f, 0.5f}, true);
    auto& volume = volumeObject.AddComponent<SnapVolume>();
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    food.snapVolume = engine::Ref<SnapVolume>(volume);  // as a respawn point or a swap may leave it
    Grip(kRight, 0.0f);
    EXPECT_EQ(volume.snappedObjects.size(), 1u);
    EXPECT_EQ(food.transform().parent(), &volume.transform());
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
    (void)hand;
}

// ---- candidates per grab volume ----------------------------------------------------------------

TEST_F(Kitchen, ACollidersCountHasOneEntryPerGrabVolumeItIsIn) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [&](Grabber& g) {
        engine::GameObject& second = engine.CreateGameObject("secondVolume");
        second.transform().SetParent(&g.transform(), false);
        auto& sphere = second.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.3f);
        sphere.SetTrigger(true);
        g.m_grabVolumes.push_back(engine::Ref<engine::Collider>(sphere));
    });
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->m_grabCandidates.CountOf(food), 2);
    Grip(kRight, 1.0f);
    EXPECT_TRUE(hand.grabber->m_grabCandidates.empty());
    for (const auto& volume : hand.grabber->m_grabVolumes) EXPECT_FALSE(volume->enabled());
    Grip(kRight, 0.0f);
    engine.Run(2, kStep);
    EXPECT_EQ(hand.grabber->m_grabCandidates.CountOf(food), 2) << "both volumes report it entering again";
}

// ---- a hand that moves its own body ------------------------------------------------------------

TEST_F(Kitchen, AHandMovingItsOwnBodyDoesNotListenToTheRig) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight, [](Grabber& g) { g.m_moveHandPosition = true; });
    EXPECT_TRUE(hand.grabber->m_operatingWithoutCameraRig);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    food.gameObject().AddComponent<MoveOnMoveModule>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    journal.clear();
    engine.Run(4, kStep);
    EXPECT_EQ(Lines("food move "), 4) << "one anchor update per frame, from the hand's own per-frame step";
    MoveController(kRight, {0, 0, 1});
    engine.Run(2, kStep);
    EXPECT_NEAR(glm::distance(hand.object->transform().position(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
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
    EXPECT_GT(Lines("food move "), 0);
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0, 0)), 0.0f, 1e-5f);
    (void)hand;
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(Kitchen, AGrabbableWithNeitherGrabPointsNorAColliderFailsAtCreation) {
    engine::GameObject& go = Object(engine, "ghost", {3, 0, 0});
    AddBody(go, false);
    Grabbable& ghost = go.AddComponent<Grabbable>();
    EXPECT_EQ(log.texts(engine::LogType::Exception),
              (std::vector<std::string>{"Grabbables cannot have zero grab points and no collider -- please add a grab "
                                        "point or collider."}));
    EXPECT_TRUE(ghost.grabPoints().empty());
    engine.Run(2, kStep);  // the failure stays inside the component
}

TEST_F(Kitchen, ReleasingAGrabbableWithoutABodyWarnsAndFinishesTheRelease) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    engine::GameObject& go = Object(engine, "plate", {0.1f, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    ModularInteract& plate = go.AddComponent<ModularInteract>();
    go.AddComponent<HookJournal>().journal = &journal;
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(plate.isGrabbed());
    EXPECT_EQ(log.Count("Grabbable has no Rigidbody atached!"), 0);
    Grip(kRight, 0.0f);
    EXPECT_EQ(log.texts(engine::LogType::Warning), (std::vector<std::string>{"Grabbable has no Rigidbody atached!"}));
    EXPECT_FALSE(plate.isGrabbed());
    EXPECT_EQ(hand.grabber->grabbedObject(), nullptr);
    EXPECT_TRUE(hand.grabber->m_grabVolumeEnabled);
    EXPECT_EQ(Lines("plate grabEnd"), 1);
}

TEST_F(Kitchen, TheFollowModuleWarnsAndSkipsTheMoveOfAnObjectNoLongerMarkedHeld) {
    Hand hand = MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food = MakeFood(engine, "food", {0.1f, 0, 0}, &journal, nullptr, false);
    food.gameObject().AddComponent<MoveOnMoveModule>();
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    ASSERT_TRUE(food.isGrabbed());
    food.PrepareDisable();  // as a cooking process does: the hand keeps its reference
    log.Clear();
    input.SetPose(kRight, {1, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              (std::vector<std::string>{"No Collider attached to Grabbable", "Warning: Grabbed Rigidbody is null"}));
    engine.Run(2, kStep);
    EXPECT_NEAR(glm::distance(food.transform().position(), glm::vec3(0.1f, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(hand.grabber->grabbedObject(), &food);
}

TEST_F(Kitchen, TheFollowModuleWarnsWithoutAModularInteract) {
    engine::GameObject& go = Object(engine, "loose", {0, 0, 0});
    auto& module = go.AddComponent<MoveOnMoveModule>();
    log.Clear();
    module.MoveGrabbedObject({1, 0, 0}, glm::quat(1, 0, 0, 0), {0, 0, 0}, glm::quat(1, 0, 0, 0), true);
    EXPECT_EQ(log.texts(engine::LogType::Warning), (std::vector<std::string>{"Warning: Modular Interact is null"}));
    EXPECT_EQ(go.transform().position(), glm::vec3(0.0f));
}
