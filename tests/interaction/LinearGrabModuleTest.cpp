/*
 * Drives a grabbable slider with a simulated hand and checks where it ends up and which progress
 * it reports. Drawer builds the slider and collects its reports, while SimulatedHand settles,
 * squeezes, moves and opens to produce the input. The first frame converts the authored travel
 * into a world-space half travel around a midpoint, so positions and progress are read only after
 * a tick or after the hand has settled. Reported progress runs against the travel: 1 at the start,
 * 0 at the far end.
 */
#include "game/interaction/LinearGrabModule.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/support/ExpectNear.h"

#include "engine/core/MathUtil.h"
#include "tests/interaction/SimulatedHand.h"

using engine::Engine;
using engine::GameObject;
using grab_test::SimulatedHand;

using galley_test::ExpectNear;

namespace {

using grab_test::kTol;

// A drawer whose travel is `travel` in its own axes, recording every progress report.
struct Drawer {
    LinearGrabModule* module = nullptr;
    std::vector<float> reports;

    // The inner scope ends the batch, which creates the object once both fields are set. The
    // subscription comes after that, but before any frame could produce a report.
    Drawer(Engine& e, glm::vec3 position, glm::vec3 travel, float defaultState = 0.0f,
           glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        {
            engine::SceneBatch scene(e);
            auto go = scene.Object("drawer").Position(position).Rotation(rotation);
            grab_test::AddGrabbableBox(go, {0.2f, 0.2f, 0.2f});
            module = &go.Add<LinearGrabModule>();
            module->_movementConstraint = travel;
            module->defaultState = defaultState;
        }
        // The handler captures `this`, so a Drawer must not be copied or moved while frames run.
        module->progressHandler += [this](float p) { reports.push_back(p); };
    }
    // This is the slider's position only while the module moves its own transform, as it does for
    // each Drawer.
    glm::vec3 position() const { return module->transform().position(); }
};

}  // namespace

// The turn maps the local travel (0,0,2) to (2,0,0) in the world, and half of it is (1,0,0). Added
// to the start (1,2,3), that gives the midpoint (2,2,3). The drawer itself stays at the start,
// where progress is 1.
TEST(LinearGrabModule, FirstFrameTurnsTheTravelIntoHalfOfItInWorldSpace) {
    Engine engine;
    const glm::quat turned = engine::AngleAxis(90.0f, {0, 1, 0});  // local +z is world +x
    Drawer drawer(engine, {1, 2, 3}, {0, 0, 2}, 0.0f, turned);
    engine.Tick(grab_test::kStep);
    ExpectNear(drawer.module->_movementConstraint, {1, 0, 0});
    ExpectNear(drawer.module->initPos(), {2, 2, 3});
    ExpectNear(drawer.position(), {1, 2, 3});
    EXPECT_NEAR(drawer.module->GetProgress(), 1.0f, kTol);
    EXPECT_TRUE(drawer.reports.empty());  // only moves while held report
}

TEST(LinearGrabModule, TravelIgnoresTheTransformsScale) {
    Engine engine;
    Drawer drawer(engine, {0, 0, 0}, {0, 1, 0});
    // Set before the first tick, because that is when the travel is converted. If the scale
    // counted, the half travel would be 1.5 instead of 0.5.
    drawer.module->transform().SetLocalScale({3, 3, 3});
    engine.Tick(grab_test::kStep);
    ExpectNear(drawer.module->_movementConstraint, {0, 0.5f, 0});
}

// `placed` is the start plus defaultState times the travel: 0.25 of (0,0,1) from (0,1,0) gives
// (0,1,0.25), with progress 0.75.
struct DefaultStateCase {
    float defaultState;
    glm::vec3 placed;
    float progress;
};

class LinearGrabModuleDefaultState : public ::testing::TestWithParam<DefaultStateCase> {};

// The first report while held at the placed position is 1 - defaultState.
TEST_P(LinearGrabModuleDefaultState, PlacesTheSliderAndReportsFromThere) {
    const DefaultStateCase c = GetParam();
    Engine engine;
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 1}, c.defaultState);
    // The slider has to be at its default place before the hand appears there.
    engine.Tick(grab_test::kStep);
    ExpectNear(drawer.position(), c.placed);
    EXPECT_NEAR(drawer.module->GetProgress(), c.progress, kTol);

    SimulatedHand hand(engine, c.placed);
    hand.Settle();
    hand.Squeeze();
    ASSERT_EQ(hand.held(), drawer.module->modularInteract().get());
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(drawer.reports.empty());
    EXPECT_NEAR(drawer.reports.front(), c.progress, kTol);
    ExpectNear(drawer.position(), c.placed);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearGrabModuleDefaultState,
                         ::testing::Values(DefaultStateCase{0.0f, {0, 1, 0}, 1.0f},
                                           DefaultStateCase{1.0f, {0, 1, 1}, 0.0f},
                                           DefaultStateCase{0.25f, {0, 1, 0.25f}, 0.75f}));

// `what` becomes part of the test's name, so it must be unique within the suite and use only
// letters, digits or underscores.
struct PullCase {
    const char* what;
    glm::vec3 hand;
    glm::vec3 slider;
    float progress;
};

class LinearGrabModulePull : public ::testing::TestWithParam<PullCase> {};

// The hand grabs at the slider's centre, so no offset is carried along and the expected z is the
// hand's own z held between 0 and 1.
TEST_P(LinearGrabModulePull, FollowsTheHandAlongTheAxisWithinTheTravel) {
    const PullCase c = GetParam();
    Engine engine;
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 1}, 0.5f);  // starts in the middle, at z 0.5
    SimulatedHand hand(engine, {0, 1, 0.5f});
    hand.Settle();
    hand.Squeeze();
    ASSERT_NE(hand.held(), nullptr);
    hand.MoveAndStep(c.hand);
    ExpectNear(drawer.position(), c.slider);
    ASSERT_FALSE(drawer.reports.empty());
    EXPECT_NEAR(drawer.reports.back(), c.progress, kTol);
    EXPECT_NEAR(drawer.module->GetProgress(), c.progress, kTol);
}

// Progress is 1 - z after the clamp. Obliquely, the hand at (-0.4, 0.2, 0.3) counts with its z
// alone, giving 0.7; beyond the far end, z 3 becomes 1 and progress 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearGrabModulePull,
    ::testing::Values(PullCase{"along", {0, 1, 0.8f}, {0, 1, 0.8f}, 0.2f},
                      PullCase{"beyondTheFarEnd", {0, 1, 3}, {0, 1, 1}, 0.0f},
                      PullCase{"beyondTheStart", {0, 1, -2}, {0, 1, 0}, 1.0f},
                      PullCase{"acrossTheAxis", {0.6f, 1.7f, 0.5f}, {0, 1, 0.5f}, 0.5f},
                      PullCase{"obliquely", {-0.4f, 0.2f, 0.3f}, {0, 1, 0.3f}, 0.7f}),
    [](const auto& param) { return std::string(param.param.what); });

struct GrabPointCase {
    const char* what;
    glm::vec3 grabAt;  // relative to the slider
};

class LinearGrabModuleGrabPoint : public ::testing::TestWithParam<GrabPointCase> {};

// The hand's along-axis offset at grab is kept: no jump at the grab, and later moves carry it.
TEST_P(LinearGrabModuleGrabPoint, GrabbingAnywhereAlongTheSliderDoesNotMoveIt) {
    const GrabPointCase c = GetParam();
    Engine engine;
    const glm::quat turned = engine::AngleAxis(90.0f, {0, 1, 0});  // travel along world +x
    // Starts at 0.4 of the travel, which is x 0.4 and progress 0.6. The pull of 0.3 at the end
    // takes it to x 0.7, hence the last report of 0.3.
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 1}, 0.4f, turned);
    engine.Tick(grab_test::kStep);
    const glm::vec3 start = drawer.position();
    ExpectNear(start, {0.4f, 1, 0});

    SimulatedHand hand(engine, start + c.grabAt);
    hand.Settle();
    hand.Squeeze();
    ASSERT_NE(hand.held(), nullptr);
    ExpectNear(drawer.position(), start);
    ASSERT_EQ(drawer.reports.size(), 1u);  // the grab's own move
    EXPECT_NEAR(drawer.reports[0], 0.6f, kTol);
    // A second frame without hand movement shows that the offset is kept and does not creep in
    // after the grab.
    hand.Step();
    ExpectNear(drawer.position(), start);

    hand.MoveAndStep(start + c.grabAt + glm::vec3(0.3f, 0, 0));
    ExpectNear(drawer.position(), start + glm::vec3(0.3f, 0, 0));
    EXPECT_NEAR(drawer.reports.back(), 0.3f, kTol);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearGrabModuleGrabPoint,
                         ::testing::Values(GrabPointCase{"centre", {0, 0, 0}},
                                           GrabPointCase{"nearEnd", {-0.12f, 0, 0}},
                                           GrabPointCase{"farEnd", {0.12f, 0, 0}},
                                           GrabPointCase{"offAxis", {0.1f, 0.1f, -0.1f}}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(LinearGrabModule, AxisStaysFixedInWorldSpaceWhenTheTransformTurns) {
    Engine engine;
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 1});
    // Fixes the axis along world +z before the turn. Afterwards local +z points along world +x, so
    // a slider that followed its transform would go to x 0.5 instead of z 0.5.
    engine.Tick(grab_test::kStep);
    drawer.module->transform().SetRotation(engine::AngleAxis(90.0f, {0, 1, 0}));
    SimulatedHand hand(engine, {0, 1, 0});
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep({0.5f, 1, 0.5f});
    ExpectNear(drawer.position(), {0, 1, 0.5f});
}

TEST(LinearGrabModule, ReportsAfterEveryMoveWhileHeldAndNeverOnRelease) {
    Engine engine;
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 1});
    SimulatedHand hand(engine, {0, 1, 0});
    hand.Settle();
    EXPECT_TRUE(drawer.reports.empty());
    hand.Squeeze();
    const std::size_t atGrab = drawer.reports.size();
    EXPECT_EQ(atGrab, 1u);
    hand.MoveAndStep({0, 1, 0.2f});
    hand.MoveAndStep({0, 1, 0.4f});
    hand.Step(3);  // held still: still reported every frame
    // Two moves and three still frames make five reports on top of the grab's one.
    EXPECT_EQ(drawer.reports.size(), atGrab + 5);
    hand.Open();  // the release frame still carries the slider once, then lets go
    EXPECT_EQ(drawer.reports.size(), atGrab + 6);
    EXPECT_EQ(hand.held(), nullptr);
    const std::size_t atRelease = drawer.reports.size();
    // The hand goes on to z 0.9 without the drawer, which must neither follow nor report.
    hand.MoveAndStep({0, 1, 0.9f});
    hand.Step(3);
    EXPECT_EQ(drawer.reports.size(), atRelease);
    ExpectNear(drawer.position(), {0, 1, 0.4f});  // left where it was let go
}

// SetProgress counts from the start, the opposite way to GetProgress: 1.5 of the travel (2,0,0)
// lands at x 3, and -0.5 at x -1. A value read from one needs 1 - p before it goes into the other.
TEST(LinearGrabModule, SetProgressIsNotClamped) {
    Engine engine;
    Drawer drawer(engine, {0, 0, 0}, {2, 0, 0});
    engine.Tick(grab_test::kStep);
    drawer.module->SetProgress(1.5f);
    ExpectNear(drawer.position(), {3, 0, 0});
    drawer.module->SetProgress(-0.5f);
    ExpectNear(drawer.position(), {-1, 0, 0});
}

// A travel of zero length has its start and far end in one place: it reads as at its start
// rather than handing 0/0 to the subscribers.
TEST(LinearGrabModule, ZeroTravelReportsOneInsteadOfNotANumber) {
    Engine engine;
    Drawer drawer(engine, {0, 1, 0}, {0, 0, 0});
    SimulatedHand hand(engine, {0, 1, 0});
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep({0.3f, 1, 0.3f});
    ASSERT_FALSE(drawer.reports.empty());
    // The exact comparison also catches NaN, which equals nothing.
    for (float p : drawer.reports) EXPECT_EQ(p, 1.0f);
    ExpectNear(drawer.position(), {0, 1, 0});
}

TEST(LinearGrabModule, UnsetTransformIsTheModulesOwn) {
    Engine engine;
    Drawer drawer(engine, {0, 0, 0}, {0, 0, 1});
    // No frame has run yet: the fallback is in place as soon as the batch has created the module.
    EXPECT_EQ(drawer.module->_influencedTransform.get(), &drawer.module->transform());
}

TEST(LinearGrabModule, SlidesAnotherTransformWhenOneIsSet) {
    Engine engine;
    LinearGrabModule* module = nullptr;
    engine::Transform* panel = nullptr;
    {
        engine::SceneBatch scene(engine);
        panel = &scene.Object("panel").Position({5, 0, 0}).transform();
        auto go = scene.Object("handle").Position({0, 1, 0});
        grab_test::AddGrabbableBox(go, {0.2f, 0.2f, 0.2f});
        module = &go.Add<LinearGrabModule>();
        // Set inside the batch, so the module finds it at creation and does not fall back to its
        // own transform.
        module->_influencedTransform = engine::Ref<engine::Transform>(panel);
        module->_movementConstraint = {0, 0, 1};
    }
    SimulatedHand hand(engine, {0, 1, 0});
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep({0, 1, 0.5f});
    // The panel slides from its own place at (5,0,0) by the hand's 0.5 along z, while the handle
    // that is being held stays put.
    ExpectNear(panel->position(), {5, 0, 0.5f});
    ExpectNear(module->transform().position(), {0, 1, 0});
}
