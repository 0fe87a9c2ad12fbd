/*
 * Checks how a transform's position, rotation, scale and parent combine, and the angle helpers
 * that rotations are built from. Tests on transforms make an engine first and take the transforms
 * from objects in it. The parenting test is one chain of steps, where each expected pose depends
 * on the calls before it. The Euler and shortest-turn tests need no engine, as they call plain
 * functions on values.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "tests/support/ExpectNear.h"

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"

using engine::Engine;
using glm::quat;
using glm::vec3;

using galley_test::ExpectNear;

TEST(Transform, AxesFollowRotation) {
    Engine engine;
    auto& t = engine::SceneBatch(engine).Object("t").transform();
    ExpectNear(t.right(), {1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});
    ExpectNear(t.forward(), {0, 0, 1});
    t.SetRotation(engine::AngleAxis(90, {0, 1, 0}));  // turn left-handed about up: forward -> +X
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
}

TEST(Transform, ParentingKeepsOrReplacesTheWorldPose) {
    Engine engine;
    auto& parent = engine::SceneBatch(engine).Object("p").transform();
    auto& child = engine::SceneBatch(engine).Object("c").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(engine::AngleAxis(90, {0, 1, 0}));
    child.SetPosition({10, 0, 1});

    // Keeping the world pose rewrites the offset (0, 0, 1) from the parent in the parent's axes.
    // After its 90 degree turn the parent's right points to -Z, so one unit of +Z is -1 along
    // right: local (-1, 0, 0).
    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 0, 1});
    ExpectNear(child.localPosition(), {-1, 0, 0});
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(&parent.GetChild(0), &child);

    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {0, 5, 1});  // children move with the parent

    child.SetParent(nullptr, false);
    ExpectNear(child.position(), {-1, 0, 0});  // local pose kept, now read as world pose

    child.SetParent(&parent, false);
    ExpectNear(child.position(), parent.TransformPoint({-1, 0, 0}));
    // Detaching has to clear both ends of the link, the parent's list and the child's pointer.
    parent.DetachChildren();
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(child.parent(), nullptr);
}

TEST(Transform, PointAndDirectionTransformsInvert) {
    Engine engine;
    auto& t = engine::SceneBatch(engine).Object("t").transform();
    t.SetPosition({1, 2, 3});
    t.SetRotation(engine::EulerToQuat({30, 45, 60}));
    t.SetLocalScale({2, 2, 2});
    const vec3 p{0.5f, -1.0f, 4.0f};
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
    ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
    EXPECT_NEAR(glm::length(t.TransformDirection(p)), glm::length(p), 1e-4f);  // no scale
    // A vector takes the scale of 2 as well as the turn, so its length doubles.
    EXPECT_NEAR(glm::length(t.TransformVector(p)), 2 * glm::length(p), 1e-4f);
    EXPECT_THROW(t.GetChild(0), std::out_of_range);
}

TEST(Transform, ParentingUnderOwnDescendantIsRefused) {
    Engine engine;
    auto& a = engine::SceneBatch(engine).Object("a").transform();
    auto& b = engine::SceneBatch(engine).Object("b").transform();
    b.SetParent(&a);
    // b already hangs under a, so accepting this would close a loop with no root.
    EXPECT_THROW(a.SetParent(&b), std::invalid_argument);
}

struct EulerCase {
    vec3 in;
    vec3 out;
};

class EulerAngles : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerAngles, RoundTripInZeroTo360) {
    const auto [in, out] = GetParam();
    ExpectNear(engine::QuatToEuler(engine::EulerToQuat(in)), out, 2e-3f);
}

// Angles outside the range come back wrapped, -10 as 350 and 370 as 10. Each x stays within 90 of
// zero, because past that a different triple describes the same rotation.
INSTANTIATE_TEST_SUITE_P(Cases, EulerAngles,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}},
                                           EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{-10, 0, 0}, {350, 0, 0}},
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 0, 370}, {0, 0, 10}},
                                           EulerCase{{45, 135, 225}, {45, 135, 225}}));

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Applied z first, then x, then y: the same as composing the three turns in that order.
    const quat composed = engine::AngleAxis(30, {0, 1, 0}) * engine::AngleAxis(20, {1, 0, 0}) *
                          engine::AngleAxis(10, {0, 0, 1});
    EXPECT_NEAR(engine::AngleBetween(engine::EulerToQuat({20, 30, 10}), composed), 0.0f, 1e-2f);
}

TEST(Transform, ShortestRotationBetweenDirections) {
    // A quarter turn, exact opposites for which no single axis is the shortest, and equal
    // directions that are not of unit length.
    const vec3 cases[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 1, 0}, {1, 1, 0}}};
    for (const auto& c : cases) {
        const quat q = engine::FromToRotation(c[0], c[1]);
        ExpectNear(q * glm::normalize(c[0]), glm::normalize(c[1]));
    }
    EXPECT_NEAR(
        engine::AngleBetween(engine::FromToRotation({1, 0, 0}, {0, 1, 0}), quat(1, 0, 0, 0)), 90.0f,
        1e-3f);
}

TEST(Transform, VersionChangesWhenAnAncestorMoves) {
    Engine engine;
    auto& parent = engine::SceneBatch(engine).Object("p").transform();
    auto& child = engine::SceneBatch(engine).Object("c").transform();
    child.SetParent(&parent);
    // Only the parent moves below, so the child's version must reflect its ancestors and not just
    // its own local pose.
    const auto before = child.version();
    parent.SetPosition({1, 0, 0});
    EXPECT_NE(child.version(), before);
}
