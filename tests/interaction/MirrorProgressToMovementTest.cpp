/*
 * A follower that sits on a drawer turns the slider's progress into movement of a second object
 * along a travel vector, and these tests read back both its fraction and that object's position.
 * FlapRig builds the pair inside one scene batch, which has to end before the follower is read.
 * The motion tests then take the drawer with a SimulatedHand in a fixed order: settle, squeeze,
 * move. The hand grabs at the origin and the drawer travels 1 m, so the hand's z in metres is also
 * the expected two-way fraction, up to 1.
 */
#include "game/interaction/MirrorProgressToMovement.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ExpectNear.h"

#include "engine/core/MathUtil.h"
#include "game/interaction/LinearGrabModule.h"
#include "tests/interaction/SimulatedHand.h"

using engine::Engine;
using engine::GameObject;
using grab_test::SimulatedHand;

using galley_test::ExpectNear;

namespace {

using grab_test::kTol;

// A 1 m drawer along world z at the origin, with a follower moving a flap at (0, 2, 0).
struct FlapRig {
    GameObject* flap = nullptr;
    MirrorProgressToMovement* follower = nullptr;

    FlapRig(Engine& e, bool singleDir, glm::vec3 travel = {0, 1, 0},
            glm::quat flapRotation = glm::quat(1, 0, 0, 0), glm::vec3 flapScale = {1, 1, 1}) {
        {
            engine::SceneBatch scene(e);
            flap = &scene.Object("flap")
                        .Position({0, 2, 0})
                        .Rotation(flapRotation)
                        .LocalScale(flapScale)
                        .gameObject();
            auto go = scene.Object("drawer").Position({0, 0, 0});
            grab_test::AddGrabbableBox(go, {0.2f, 0.2f, 0.2f});
            go.Add<LinearGrabModule>()._movementConstraint = {0, 0, 1};
            follower = &go.Add<MirrorProgressToMovement>();
            // Set after Add but before the batch ends: the follower's creation step has to find
            // this transform, or initPos() would be the drawer's place and not the flap's.
            follower->_influencedTransform = engine::Ref<engine::Transform>(flap->transform());
            follower->_movementConstraint = travel;
            follower->singleDir = singleDir;
        }
    }
};

}  // namespace

TEST(MirrorProgressToMovement, CreationStepNotesWhereTheFollowerStands) {
    Engine engine;
    FlapRig rig(engine, false);
    // No frame has run yet, so the position was noted by the time the rig's batch closed.
    ExpectNear(rig.follower->initPos(), {0, 2, 0});
    EXPECT_EQ(rig.follower->internalProgress(), 0.0f);
}

TEST(MirrorProgressToMovement, UnsetTransformIsTheComponentsOwn) {
    Engine engine;
    MirrorProgressToMovement* follower = nullptr;
    {
        engine::SceneBatch scene(engine);
        auto go = scene.Object("drawer").Position({1, 0, 0});
        grab_test::AddGrabbableBox(go, {0.2f, 0.2f, 0.2f});
        go.Add<LinearGrabModule>();
        follower = &go.Add<MirrorProgressToMovement>();
    }
    EXPECT_EQ(follower->_influencedTransform.get(), &follower->transform());
    ExpectNear(follower->initPos(), {1, 0, 0});
}

struct FollowCase {
    const char* what;
    bool singleDir;
    std::vector<float> handZ;      // slider positions the hand pulls to, in order
    // Read with the index of handZ, so it must have an entry for each hand position.
    std::vector<float> followerQ;  // the follower's fraction after each
};

class MirrorProgressToMovementFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(MirrorProgressToMovementFollow, MovesWithTheSlider) {
    const FollowCase c = GetParam();
    Engine engine;
    FlapRig rig(engine, c.singleDir);
    SimulatedHand hand(engine, {0, 0, 0});
    hand.Settle();
    hand.Squeeze();
    // Without a grab the moves below would leave the drawer where it is.
    ASSERT_NE(hand.held(), nullptr);
    for (std::size_t i = 0; i < c.handZ.size(); ++i) {
        SCOPED_TRACE(i);
        hand.MoveAndStep({0, 0, c.handZ[i]});
        EXPECT_NEAR(rig.follower->internalProgress(), c.followerQ[i], kTol);
        ExpectNear(rig.flap->transform().position(), {0, 2 + c.followerQ[i], 0});
    }
}

// One way keeps the highest fraction so far: after 0.6 a pull back to 0.4 leaves 0.6, 0.7 raises
// it, and 0 leaves 0.7. A pull to 1.5 m stops at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorProgressToMovementFollow,
    ::testing::Values(
        FollowCase{"twoWay", false, {0.6f, 0.4f, 0.7f, 0.0f}, {0.6f, 0.4f, 0.7f, 0.0f}},
        FollowCase{"oneWay", true, {0.6f, 0.4f, 0.7f, 0.0f}, {0.6f, 0.6f, 0.7f, 0.7f}},
        FollowCase{"oneWayToTheEnd", true, {1.5f, 0.2f}, {1.0f, 1.0f}}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(MirrorProgressToMovement, ResetInternalProgressRearmsAOneWayFollower) {
    Engine engine;
    FlapRig rig(engine, true);
    SimulatedHand hand(engine, {0, 0, 0});
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep({0, 0, 0.8f});
    hand.MoveAndStep({0, 0, 0.3f});
    EXPECT_NEAR(rig.follower->internalProgress(), 0.8f, kTol);
    rig.follower->SetInternalProgress(0.0f);
    // The hand stays where it was; the extra frame makes the held drawer report again, and 0.3 now
    // lies ahead of the reset 0.
    hand.MoveAndStep({0, 0, 0.3f});
    EXPECT_NEAR(rig.follower->internalProgress(), 0.3f, kTol);
    ExpectNear(rig.flap->transform().position(), {0, 2.3f, 0});
}

// The follower's travel is in its own axes and scaled by its scale, read at every report.
TEST(MirrorProgressToMovement, TravelIsTurnedAndScaledByTheFollowersTransform) {
    Engine engine;
    FlapRig rig(engine, false, {0, 0.5f, 0}, engine::AngleAxis(90.0f, {0, 0, 1}), {2, 2, 2});
    SimulatedHand hand(engine, {0, 0, 0});
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep({0, 0, 0.6f});
    // The distance is 0.5 of travel times scale 2 times progress 0.6, which is 0.6 m.
    ExpectNear(rig.flap->transform().position(), {-0.6f, 2, 0});  // local up is world -x
}
