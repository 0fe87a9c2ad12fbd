/*
 * Progress reports from a slider become "close" and "open" events, raised only when the state
 * changes. The parameterized test calls the module's progressHandler directly, so exact values
 * around 0.9 can be tried without a hand or a frame. The last test pulls the same drawer through
 * the grab stack, where 1 means the rest position and pulling out lowers the progress.
 */
#include "game/interaction/OnLinearClose.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/interaction/LinearGrabModule.h"
#include "tests/interaction/SimulatedHand.h"

using engine::Engine;
using engine::GameObject;
using grab_test::SimulatedHand;

namespace {

// A 1 m drawer along world z at the origin whose OnLinearClose writes "close" and "open".
struct DrawerRig {
    OnLinearClose* close = nullptr;
    LinearGrabModule* module = nullptr;
    std::vector<std::string> raised;

    explicit DrawerRig(Engine& e) {
        {
            engine::SceneBatch scene(e);
            auto go = scene.Object("drawer").Position({0, 0, 0});
            grab_test::AddGrabbableBox(go, {0.2f, 0.2f, 0.2f});
            module = &go.Add<LinearGrabModule>();
            module->_movementConstraint = {0, 0, 1};
            close = &go.Add<OnLinearClose>();
            // Both listeners hold this rig's address, so the rig must stay in place while reports
            // can still arrive.
            close->onClose.AddListener([this] { raised.push_back("close"); });
            close->onOpen.AddListener([this] { raised.push_back("open"); });
        }
    }
};

struct ReportCase {
    const char* what;
    std::vector<float> reports;
    std::vector<std::string> raised;
    // The state left after the last report, which also has to hold when nothing was raised.
    bool open;
};

class OnLinearCloseReports : public ::testing::TestWithParam<ReportCase> {};

// The threshold itself, fed straight to the handler: 0.9 counts as open, no band around it.
TEST_P(OnLinearCloseReports, RaisesOnEachCrossingOfTheThreshold) {
    const ReportCase c = GetParam();
    Engine engine;
    DrawerRig rig(engine);
    for (float p : c.reports) rig.module->progressHandler(p);
    EXPECT_EQ(rig.raised, c.raised);
    EXPECT_EQ(rig.close->open, c.open);
}

// The state starts as not open, so a first report above 0.9 changes nothing, while a first one at
// or below it opens. 0.90000004f is the next float above 0.9f, which pins the comparison as
// strictly greater.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnLinearCloseReports,
    ::testing::Values(
        ReportCase{"firstAboveRaisesNothing", {1.0f, 0.95f}, {}, false},
        ReportCase{"firstAtThresholdOpens", {0.9f}, {"open"}, true},
        ReportCase{"firstBelowOpens", {0.3f, 0.2f, 0.9f}, {"open"}, true},
        ReportCase{
            "closesOnceAboveAfterOpen", {0.5f, 0.91f, 1.0f, 0.99f}, {"open", "close"}, false},
        ReportCase{"justAboveCloses", {0.9f, 0.90000004f}, {"open", "close"}, false},
        ReportCase{
            "noHysteresis", {0.9f, 0.95f, 0.9f, 0.95f}, {"open", "close", "open", "close"}, false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(OnLinearClose, FollowsTheDoorThroughTheHand) {
    Engine engine;
    DrawerRig rig(engine);
    SimulatedHand hand(engine, {0, 0, 0});
    hand.Settle();
    hand.Squeeze();  // reports 1 at the rest position: nothing yet
    EXPECT_TRUE(rig.raised.empty());
    hand.MoveAndStep({0, 0, 0.5f});
    hand.MoveAndStep({0, 0, 0.6f});
    EXPECT_EQ(rig.raised, (std::vector<std::string>{"open"}));
    // Back within 0.02 m of rest the progress is about 0.98, above the threshold; the three idle
    // frames after it must not raise "close" again.
    hand.MoveAndStep({0, 0, 0.02f});
    hand.Step(3);
    EXPECT_EQ(rig.raised, (std::vector<std::string>{"open", "close"}));
    // About 0.85, below the threshold again, so a second "open" follows.
    hand.MoveAndStep({0, 0, 0.15f});
    EXPECT_EQ(rig.raised, (std::vector<std::string>{"open", "close", "open"}));
}

}  // namespace
