/*
 * A held knob turns about one local axis, has its angle shifted and clamped, and activates snap
 * points by its progress through the allowed range. The first tests call the arithmetic and
 * GetState directly on a knob in a known pose; the later ones turn it with a SimulatedHand, which
 * must settle before it squeezes. An angle takes the same path in both: local Euler angle, plus
 * shift, wrapped once, clamped, then divided over the range as progress. Knob collects the names
 * of raised snap points, and LogCapture shows the order of the log lines.
 */
#include "game/interaction/RotateOnGrabModule.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/MathUtil.h"
#include "engine/log/LogCapture.h"
#include "tests/interaction/SimulatedHand.h"

using engine::Engine;
using engine::GameObject;
using grab_test::SimulatedHand;
using Axis = RotateOnGrabModule::AxisConstraints;
using Constraints = RotateOnGrabModule::Constraints;
using SnapPoint = RotateOnGrabModule::SnapPoint;

namespace {

constexpr float kAngleTol = 1e-3f;
using grab_test::kTol;
// The hand's 0.04 m grab radius reaches in to 0.04 m from the pivot, inside the 0.05 m half size
// of the box, so a grab works from every direction.
constexpr float kRadius = 0.08f;  // where the hand takes the knob, from its pivot
const glm::vec3 kPivot{0, 1, 0};

// A snap area as a span of progress from 0 to 1, not of degrees.
struct Area {
    const char* name;
    float start;
    float end;
};

// A knob at kPivot turning about `axis`, starting at local Euler angles `euler`; its snap
// points write their names into `raised`.
struct Knob {
    RotateOnGrabModule* module = nullptr;
    std::vector<std::string> raised;

    Knob(Engine& e, Axis axis, glm::vec3 euler, Constraints constraints = {},
         const std::vector<Area>& areas = {}) {
        {
            engine::SceneBatch scene(e);
            auto go = scene.Object("knob").Position(kPivot).Rotation(engine::EulerToQuat(euler));
            grab_test::AddGrabbableBox(go, {0.1f, 0.1f, 0.1f});
            module = &go.Add<RotateOnGrabModule>();
            module->_influencedTransform = engine::Ref<engine::Transform>(go.transform());
            module->_axisConstraints = axis;
            module->constraints = constraints;
            for (const Area& a : areas) {
                SnapPoint point;
                point.name = a.name;
                point._areaStart = a.start;
                point._areaEnd = a.end;
                // The listener is added before the point is copied into the module, so the copy
                // must carry it along. It owns its name as a string but holds this knob's address,
                // so the knob must not move.
                point._event.AddListener(
                    [this, name = std::string(a.name)] { raised.push_back(name); });
                module->_snapStates.push_back(point);
            }
        }
    }
    engine::Transform& transform() const { return module->transform(); }
    float localY() const { return transform().localEulerAngles().y; }
};

// Where the hand is to hold a knob turning about world up at absolute angle `degrees` (0 along +z,
// 90 along +x, as the knob's own forward turns).
glm::vec3 AroundUp(float degrees) {
    return kPivot + kRadius * glm::vec3(std::sin(glm::radians(degrees)), 0.0f,
                                        std::cos(glm::radians(degrees)));
}

// Keeps the lines that begin with "New ", which is how both snap messages start, and drops the
// offset line and other output.
std::vector<std::string> SnapLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& t : log.texts()) {
        if (t.rfind("New ", 0) == 0) out.push_back(t);
    }
    return out;
}

}  // namespace

// ---- the angle arithmetic -------------------------------------------------------------------

struct ShiftCase {
    float angle;
    float shift;
    float shifted;
};

class RotateOnGrabModuleShift : public ::testing::TestWithParam<ShiftCase> {};

// The sum of angle and shift gets at most one turn added or removed: 180 + 225 = 405 becomes 45,
// and 300 + 500 = 800 becomes only 440. Exactly 360 is left alone, so 135 + 225 stays 360 while
// 136 + 225 becomes 1. That edge decides which end of the default range the clamp picks.
TEST_P(RotateOnGrabModuleShift, CorrectsOnceIntoTheCircle) {
    const ShiftCase c = GetParam();
    EXPECT_EQ(RotateOnGrabModule::ShiftAngle(c.angle, c.shift), c.shifted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateOnGrabModuleShift,
                         ::testing::Values(ShiftCase{180, 225, 45}, ShiftCase{135, 225, 360},
                                           ShiftCase{136, 225, 1}, ShiftCase{0, 225, 225},
                                           ShiftCase{360, 0, 360}, ShiftCase{10, -20, 350},
                                           ShiftCase{300, 500, 440}, ShiftCase{-500, 0, -140}));

struct ClampCase {
    Axis axis;
    glm::vec3 euler;
    Constraints constraints;
    glm::vec3 clamped;
};

class RotateOnGrabModuleClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(RotateOnGrabModuleClamp, ClampsTheChosenAngleAndRebuildsTheOthers) {
    const ClampCase c = GetParam();
    Engine engine;
    Knob knob(engine, c.axis, {0, 0, 0}, c.constraints);
    // The limits come in as arguments; the knob itself supplies the axis.
    const glm::quat clamped =
        knob.module->ClampRotation(engine::EulerToQuat(c.euler), c.constraints._minAngle,
                                   c.constraints._maxAngle, c.constraints._shiftValue);
    // Compared as rotations, because different Euler triples can describe the same one.
    EXPECT_LT(engine::AngleBetween(clamped, engine::EulerToQuat(c.clamped)), kAngleTol)
        << "got " << engine::QuatToEuler(clamped).x << ", " << engine::QuatToEuler(clamped).y
        << ", " << engine::QuatToEuler(clamped).z;
}

// These act as a range of 0 to 90 with a shift of 225. An angle of 136 shifts to 1 and stays,
// while 135 shifts to 360, is cut to 90 and comes back as 225.
constexpr Constraints kDefaults{};
// Minimum, maximum and shift, in that order; with no shift the limits are plain local angles.
constexpr Constraints kTenToHundred{10, 100, 0};

// In the reversed range 100 to 10 the minimum is tested first: 50 is below 100 and becomes 100,
// while 200 passes that test, exceeds 10 and becomes 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateOnGrabModuleClamp,
    ::testing::Values(
        // With the defaults the angle stays above 135 up to 225; out of that band, on either side,
        // 225.
        ClampCase{Axis::LocalY, {0, 180, 0}, kDefaults, {0, 180, 0}},
        ClampCase{Axis::LocalY, {0, 136, 0}, kDefaults, {0, 136, 0}},
        ClampCase{Axis::LocalY, {0, 135, 0}, kDefaults, {0, 225, 0}},
        ClampCase{Axis::LocalY, {0, 134, 0}, kDefaults, {0, 225, 0}},
        ClampCase{Axis::LocalY, {0, 226, 0}, kDefaults, {0, 225, 0}},
        ClampCase{Axis::LocalY, {0, 0, 0}, kDefaults, {0, 225, 0}},
        ClampCase{Axis::LocalY, {0, 300, 0}, kDefaults, {0, 225, 0}},
        ClampCase{Axis::LocalY, {0, 5, 0}, kTenToHundred, {0, 10, 0}},
        ClampCase{Axis::LocalY, {0, 200, 0}, kTenToHundred, {0, 100, 0}},
        ClampCase{Axis::LocalY, {0, 50, 0}, kTenToHundred, {0, 50, 0}},
        ClampCase{Axis::LocalZ, {30, 40, 300}, kDefaults, {30, 40, 225}},
        ClampCase{Axis::LocalZ, {30, 40, 150}, kDefaults, {30, 40, 150}},
        ClampCase{Axis::LocalX, {0, 0, 5}, kTenToHundred, {10, 0, 5}},
        // A minimum above the maximum is taken as it is: the lower bound wins.
        ClampCase{Axis::LocalY, {0, 50, 0}, Constraints{100, 10, 0}, {0, 100, 0}},
        ClampCase{Axis::LocalY, {0, 200, 0}, Constraints{100, 10, 0}, {0, 10, 0}}));

TEST(RotateOnGrabModule, LocalAngleAndProgressWithTheDefaults) {
    Engine engine;
    Knob knob(engine, Axis::LocalY, {0, 180, 0});
    // 180 + 225 = 405, less one turn is 45, the middle of 0 to 90.
    EXPECT_NEAR(knob.module->GetLocalAngle(), 45.0f, kAngleTol);
    EXPECT_NEAR(knob.module->AngleToRotationProgress(knob.module->GetLocalAngle()), 0.5f, kTol);
    knob.transform().SetLocalEulerAngles({0, 225, 0});
    EXPECT_NEAR(knob.module->AngleToRotationProgress(knob.module->GetLocalAngle()), 1.0f, kTol);
    // Just inside the lower edge: the sum 360.5 wraps to 0.5. At 135 itself it would stay 360.
    knob.transform().SetLocalEulerAngles({0, 135.5f, 0});
    EXPECT_NEAR(knob.module->AngleToRotationProgress(knob.module->GetLocalAngle()), 0.5f / 90.0f,
                kTol);
}

TEST(RotateOnGrabModule, DirectionsPerAxis) {
    Engine engine;
    const glm::vec3 euler{0, 90, 0};  // right is -z, up is +y, forward is +x
    struct Row {
        Axis axis;
        glm::vec3 plane;
        glm::vec3 reference;
    };
    // The reference is perpendicular to the turning axis in each row, as it must be to measure an
    // angle around it: up for X and Z, forward for Y.
    for (const Row& row :
         {Row{Axis::LocalX, {0, 0, -1}, {0, 1, 0}}, Row{Axis::LocalY, {0, 1, 0}, {1, 0, 0}},
          Row{Axis::LocalZ, {1, 0, 0}, {0, 1, 0}}}) {
        Knob knob(engine, row.axis, euler);
        EXPECT_LT(glm::length(knob.module->PlaneVec() - row.plane), kTol);
        EXPECT_LT(glm::length(knob.module->InitRelVec() - row.reference), kTol);
    }
}

TEST(RotateOnGrabModule, AnAxisOutsideTheEnumerationTurnsNothing) {
    Engine engine;
    // A value outside the enumeration matches no axis, so the directions and the angle come back
    // as zero and the clamp returns the rotation unchanged.
    Knob knob(engine, static_cast<Axis>(7), {10, 20, 30});
    EXPECT_EQ(knob.module->PlaneVec(), glm::vec3(0.0f));
    EXPECT_EQ(knob.module->InitRelVec(), glm::vec3(0.0f));
    EXPECT_EQ(knob.module->GetLocalAngle(), 0.0f);
    const glm::quat rotation = engine::EulerToQuat({10, 20, 30});
    const glm::quat clamped = knob.module->ClampRotation(rotation, 0, 90, 225);
    EXPECT_EQ(clamped, rotation);
}

// ---- snap points, fed straight from the knob's pose ------------------------------------------

TEST(RotateOnGrabModule, OnAnAreaBoundaryTheFirstWinsUnlessActiveThenTheSecond) {
    Engine engine;
    engine::LogCapture log;
    Knob knob(engine, Axis::LocalY, {0, 180, 0}, kDefaults,
              {{"first", 0.0f, 0.5f}, {"second", 0.5f, 1.0f}});
    // Has to be exact: 0.5 is the one value that both areas contain, so a rounding error would
    // leave a single candidate and the alternation below would not appear.
    ASSERT_EQ(knob.module->AngleToRotationProgress(knob.module->GetLocalAngle()), 0.5f);
    EXPECT_EQ(knob.module->curSnapState(), nullptr);
    knob.module->GetState();
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"first"}));
    // The active point is passed over in the search, so each further call finds the other area
    // that holds 0.5.
    knob.module->GetState();
    knob.module->GetState();
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(SnapLines(log), (std::vector<std::string>{
                                  "New Snap point activated: first", "New State Found: first",
                                  "New Snap point activated: second", "New State Found: second",
                                  "New Snap point activated: first", "New State Found: first"}));
}

TEST(RotateOnGrabModule, LeavingEveryAreaKeepsTheActivePoint) {
    Engine engine;
    Knob knob(engine, Axis::LocalY, {0, 220, 0}, kDefaults, {{"high", 0.7f, 1.0f}});
    // 220 shifts to 85, a progress of 0.94, inside the area.
    knob.module->GetState();
    ASSERT_NE(knob.module->curSnapState(), nullptr);
    knob.transform().SetLocalEulerAngles({0, 180, 0});
    // At progress 0.5 no area matches; the search neither clears the active point nor raises its
    // event again.
    knob.module->GetState();
    ASSERT_NE(knob.module->curSnapState(), nullptr);
    EXPECT_EQ(knob.module->curSnapState()->name, "high");
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"high"}));
}

// ---- through the hand -----------------------------------------------------------------------

struct TurnCase {
    const char* what;
    Constraints constraints;
    float start;     // local angle about y at the first frame
    float target;    // where the hand turns it to
    // Can lie far from the target: 134 shifts to 359, is cut to 90 and ends at 225, the opposite
    // end of the range.
    float expected;  // local angle after the clamp
    float progress;
};

class RotateOnGrabModuleTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateOnGrabModuleTurn, TheHandTurnsTheKnobWithinItsRange) {
    const TurnCase c = GetParam();
    Engine engine;
    Knob knob(engine, Axis::LocalY, {0, c.start, 0}, c.constraints);
    // Away from the knob's own angle on purpose, so that the turn has to be relative to where the
    // hand took hold.
    const float grabAt = 30.0f;
    SimulatedHand hand(engine, AroundUp(grabAt));
    hand.Settle();
    hand.Squeeze();
    ASSERT_EQ(hand.held(), knob.module->modularInteract().get());
    EXPECT_NEAR(knob.localY(), c.start, kAngleTol);  // no jump at the grab

    // The hand moves by the difference only: for a start of 180 and a target of 150 it goes from
    // 30 to 0.
    hand.MoveAndStep(AroundUp(grabAt + c.target - c.start));
    EXPECT_NEAR(knob.localY(), c.expected, kAngleTol);
    EXPECT_NEAR(knob.module->AngleToRotationProgress(knob.module->GetLocalAngle()), c.progress,
                kTol);
    const glm::vec3 euler = knob.transform().localEulerAngles();
    // Angles are read from 0 to 360, so a tiny negative one shows up near 360; the smaller of the
    // two distances treats 359.9999 as 0.0001.
    EXPECT_NEAR(std::min(euler.x, 360.0f - euler.x), 0.0f, kAngleTol);
    EXPECT_NEAR(std::min(euler.z, 360.0f - euler.z), 0.0f, kAngleTol);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotateOnGrabModuleTurn,
    ::testing::Values(TurnCase{"defaultsHeldAt180", kDefaults, 180, 180, 180, 0.5f},
                      TurnCase{"defaultsTo150", kDefaults, 180, 150, 150, 15.0f / 90.0f},
                      TurnCase{"defaultsTo200", kDefaults, 180, 200, 200, 65.0f / 90.0f},
                      TurnCase{"defaultsTo136", kDefaults, 180, 136, 136, 1.0f / 90.0f},
                      TurnCase{"defaultsTo134", kDefaults, 180, 134, 225, 1.0f},
                      TurnCase{"defaultsTo225", kDefaults, 180, 225, 225, 1.0f},
                      TurnCase{"defaultsTo226", kDefaults, 180, 226, 225, 1.0f},
                      TurnCase{"rangeTo5", kTenToHundred, 50, 5, 10, 0.0f},
                      TurnCase{"rangeTo200", kTenToHundred, 50, 200, 100, 1.0f},
                      TurnCase{"rangeTo60", kTenToHundred, 50, 60, 60, 50.0f / 90.0f}),
    [](const auto& param) { return std::string(param.param.what); });

// Turning about local z, which the engine applies first, leaves the other two angles alone.
TEST(RotateOnGrabModule, AHandCirclingTheAxisTurnsOnlyWithinTheLimits) {
    Engine engine;
    Knob knob(engine, Axis::LocalZ, {30, 40, 180});
    // Axis and reference are taken before the grab and kept fixed, so the hand's circle does not
    // follow the knob as it turns.
    const glm::vec3 axis = knob.transform().forward();
    const glm::vec3 reference = knob.transform().up();
    SimulatedHand hand(engine, kPivot + kRadius * reference);
    hand.Settle();
    hand.Squeeze();
    ASSERT_NE(hand.held(), nullptr);
    float highest = 0.0f;
    float lowest = 360.0f;
    // 7 degree steps never put the hand exactly opposite the knob's reference direction.
    for (int step = 1; step <= 104; ++step) {
        // 52 steps lead out to 364 degrees, just past a full turn, and 52 more lead back to 0.
        const float degrees = 7.0f * static_cast<float>(step <= 52 ? step : 104 - step);
        hand.MoveAndStep(kPivot + kRadius * (engine::AngleAxis(degrees, axis) * reference));
        const glm::vec3 euler = knob.transform().localEulerAngles();
        SCOPED_TRACE(step);
        EXPECT_NEAR(euler.x, 30.0f, kAngleTol);
        EXPECT_NEAR(euler.y, 40.0f, kAngleTol);
        EXPECT_GE(euler.z, 135.0f - kAngleTol);
        EXPECT_LE(euler.z, 225.0f + kAngleTol);
        highest = std::max(highest, euler.z);
        lowest = std::min(lowest, euler.z);
    }
    // A knob stuck at 180 would pass every check in the loop; these two show that it reached the
    // upper limit and came near the lower one.
    EXPECT_NEAR(highest, 225.0f, kAngleTol);
    EXPECT_LT(lowest, 140.0f);
}

TEST(RotateOnGrabModule, EnteringAnAreaActivatesItsPointOnce) {
    Engine engine;
    engine::LogCapture log;
    Knob knob(engine, Axis::LocalY, {0, 180, 0}, kDefaults,
              {{"low", 0.0f, 0.3f}, {"high", 0.7f, 1.0f}});
    SimulatedHand hand(engine, AroundUp(0));
    hand.Settle();
    hand.Squeeze();
    // The grab already ran one search, and it found nothing.
    EXPECT_TRUE(knob.raised.empty());  // progress 0.5 lies in no area
    hand.MoveAndStep(AroundUp(30));    // 210: progress 0.83
    hand.Step(3);
    // 220 is progress 0.94, still in the same area, so neither this move nor the idle frames
    // before it raise "high" again.
    hand.MoveAndStep(AroundUp(40));
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"high"}));
    hand.MoveAndStep(AroundUp(-40));  // 140: progress 0.06
    hand.MoveAndStep(AroundUp(0));    // back to no area
    hand.Step(2);
    // Leaving "low" for the gap at 0.5 adds nothing, and "low" stays the active point.
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"high", "low"}));
    ASSERT_NE(knob.module->curSnapState(), nullptr);
    EXPECT_EQ(knob.module->curSnapState()->name, "low");
    EXPECT_EQ(SnapLines(log),
              (std::vector<std::string>{"New Snap point activated: high", "New State Found: high",
                                        "New Snap point activated: low", "New State Found: low"}));
}

TEST(RotateOnGrabModule, OverlappingAreasAlternateAtEveryMove) {
    Engine engine;
    Knob knob(engine, Axis::LocalY, {0, 180, 0}, kDefaults, {{"a", 0.2f, 0.8f}, {"b", 0.4f, 1.0f}});
    SimulatedHand hand(engine, AroundUp(0));
    hand.Settle();
    hand.Squeeze();  // the grab's own move
    // Progress 0.5 lies in both areas and a held knob is searched in every frame, even with a
    // still hand: one search at the grab and four here give five events.
    hand.Step(4);
    EXPECT_EQ(knob.raised, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
}

TEST(RotateOnGrabModule, RegrabbingElsewhereOnTheKnobDoesNotTurnIt) {
    Engine engine;
    Knob knob(engine, Axis::LocalY, {0, 180, 0});
    SimulatedHand hand(engine, AroundUp(0));
    hand.Settle();
    hand.Squeeze();
    hand.MoveAndStep(AroundUp(20));
    EXPECT_NEAR(knob.localY(), 200.0f, kAngleTol);
    // The hand has not moved since the last frame, so the final carry before release leaves the
    // knob at 200.
    hand.Open();
    ASSERT_EQ(hand.held(), nullptr);

    hand.MoveAndStep(AroundUp(110));
    // Gives the physics time to report the knob at the hand's new place; the next squeeze grabs
    // only what the volume touches.
    hand.Settle();
    EXPECT_NEAR(knob.localY(), 200.0f, kAngleTol);
    hand.Squeeze();
    ASSERT_NE(hand.held(), nullptr);
    hand.Step(2);
    EXPECT_NEAR(knob.localY(), 200.0f, kAngleTol);
    // Ten degrees on from the second grab at 110, so 200 becomes 210. With the offset of the first
    // grab the knob would have gone elsewhere.
    hand.MoveAndStep(AroundUp(120));
    EXPECT_NEAR(knob.localY(), 210.0f, kAngleTol);
}

// The offset turns the hand's direction onto the reference direction; it is logged at the grab.
TEST(RotateOnGrabModule, GrabOffsetTurnsTheHandOntoTheReferenceAndIsLogged) {
    // The knob at 180 faces -z: straight along its reference, across it, and straight behind it.
    for (glm::vec3 handDirection : {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1),
                                    glm::normalize(glm::vec3(-1, 0, -1))}) {
        SCOPED_TRACE(handDirection.x);
        SCOPED_TRACE(handDirection.z);
        // A new engine and log for each direction, so neither the pose nor the logged lines carry
        // over.
        Engine engine;
        engine::LogCapture log;
        Knob knob(engine, Axis::LocalY, {0, 180, 0});
        SimulatedHand hand(engine, kPivot + kRadius * handDirection);
        hand.Settle();
        // Drops the start-up lines, leaving those of the squeeze to be counted.
        log.Clear();
        hand.Squeeze();
        ASSERT_NE(hand.held(), nullptr);
        // Defines the offset: applied to the hand's direction at the grab, it gives the reference
        // direction.
        EXPECT_LT(glm::length(knob.module->offset() * handDirection - knob.module->InitRelVec()),
                  kTol);
        // Even from straight behind the reference the offset turns about the knob's own axis.
        const glm::vec3 euler = engine::QuatToEuler(knob.module->offset());
        EXPECT_NEAR(std::min(euler.x, 360.0f - euler.x), 0.0f, kAngleTol);
        EXPECT_NEAR(std::min(euler.z, 360.0f - euler.z), 0.0f, kAngleTol);
        int offsetLines = 0;
        // The offset line is recognised by its opening bracket, and one grab writes it once.
        for (const std::string& t : log.texts()) offsetLines += t.rfind("(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(offsetLines, 1);
        // Hand and reference already agree here, so the offset is no rotation at all.
        if (handDirection == glm::vec3(0, 0, -1)) {
            EXPECT_TRUE(log.Contains("(0.00, 0.00, 0.00)"));
        }
        // Whatever the direction of the grab, the knob itself keeps its angle.
        EXPECT_NEAR(knob.localY(), 180.0f, kAngleTol);
    }
}

struct WarningCase {
    Constraints constraints;
    bool warns;
};

class RotateOnGrabModuleWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(RotateOnGrabModuleWarning, NegativeConstraintsAreOnlyReported) {
    const WarningCase c = GetParam();
    Engine engine;
    engine::LogCapture log;
    Knob knob(engine, Axis::LocalY, {0, 180, 0}, c.constraints);
    // One frame is enough for the constraints to be looked at.
    engine.Tick(grab_test::kStep);
    int warnings = 0;
    for (const engine::LogEntry& entry : log.entries()) {
        // Other log lines may be present; only this exact text is counted.
        if (entry.text != "there are negative values in constraint") continue;
        ++warnings;
        EXPECT_EQ(entry.type, engine::LogType::Warning);
        EXPECT_EQ(entry.context, "knob");
    }
    // Three negative values still give a single warning.
    EXPECT_EQ(warnings, c.warns ? 1 : 0);
    EXPECT_LT(glm::length(knob.module->planeVec() - glm::vec3(0, 1, 0)), kTol);  // it runs on
}

// Only the sign matters: a minimum of 100 over a maximum of 10 passes silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateOnGrabModuleWarning,
    ::testing::Values(WarningCase{{0, 90, 225}, false}, WarningCase{{-1, 90, 225}, true},
                      WarningCase{{0, -90, 225}, true}, WarningCase{{0, 90, -225}, true},
                      WarningCase{{-1, -1, -1}, true}, WarningCase{{100, 10, 0}, false}));
