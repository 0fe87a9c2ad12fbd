// The steps at which a body entering and leaving a trigger hears it: a pair begins in the first
// step whose shapes overlap and ends in the first step whose boxes have parted, even while they
// are still closer than the distance a resting pair stays at.

#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestScene.h"

using engine::Engine;
using Journal = std::vector<std::string>;
using namespace physics_test;

namespace {

constexpr float kTriggerHalf = 0.5f;  // a 1 m cube at the origin
constexpr float kBodyHalf = 0.1f;     // a 0.2 m cube

// The steps (counted from 1) at which each side heard the enter and the exit.
struct Heard {
    std::optional<int> bodyEnter, bodyExit, triggerEnter, triggerExit;
};

void Note(const Journal& journal, std::size_t from, int step, Heard& heard) {
    for (std::size_t i = from; i < journal.size(); ++i) {
        const std::string& line = journal[i];
        if (line == "body trigger-enter trigger" && !heard.bodyEnter) heard.bodyEnter = step;
        if (line == "body trigger-exit trigger" && !heard.bodyExit) heard.bodyExit = step;
        if (line == "trigger trigger-enter body" && !heard.triggerEnter) heard.triggerEnter = step;
        if (line == "trigger trigger-exit body" && !heard.triggerExit) heard.triggerExit = step;
    }
}

// The first step at which `gap(step)` (the distance between the two boxes along the motion) is
// past zero in the given direction, or nullopt.
template <class Gap>
std::optional<int> FirstStep(int steps, Gap&& gap, bool apart) {
    for (int step = 1; step <= steps; ++step) {
        const double g = gap(step);
        if (apart ? g > 0 : g < 0) return step;
    }
    return std::nullopt;
}

struct KinematicCase {
    const char* name;
    float speed;  // metres per step along +x
    // Whether the boxes have parted by less than the stay distance at the exit step, where a
    // pair kept while close would not end yet.
    bool partsWithinStayDistance;
};

class KinematicThroughTrigger : public ::testing::TestWithParam<KinematicCase> {};

// A kinematic box moved along +x through a static trigger box, a little each step.
TEST_P(KinematicThroughTrigger, EnterAndExitComeInTheStepTheBoxesMeetAndPart) {
    const float speed = GetParam().speed;
    // Starts off a whole number of steps so that no step lands the boxes exactly face to face.
    const float start = -kTriggerHalf - kBodyHalf - 0.3f * speed - 4.0f * speed;
    const int steps = static_cast<int>((2.0f * (kTriggerHalf + kBodyHalf) + 20.0f * speed) / speed);
    const auto x = [&](int step) { return start + speed * static_cast<float>(step); };

    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto trigger = scene.Object("trigger").Position({0, 0, 0});
    AddBox(trigger, glm::vec3(2 * kTriggerHalf), true);
    trigger.Add<ContactJournal>(Writes(journal, "trigger"));
    auto body = scene.Object("body").Position({start, 0, 0});
    AddBox(body, glm::vec3(2 * kBodyHalf));
    engine::Rigidbody& rb = AddBody(body, true);
    body.Add<ContactJournal>(Writes(journal, "body"));
    scene.Commit();

    Heard heard;
    for (int step = 1; step <= steps; ++step) {
        rb.MovePosition({x(step), 0, 0});
        const std::size_t before = journal.size();
        engine.Tick(kStep);
        Note(journal, before, step, heard);
    }

    // Overlap: the body's front face past the trigger's near face; apart: its back face past the
    // trigger's far face.
    const auto meetGap = [&](int s) { return -kTriggerHalf - (double{x(s)} + kBodyHalf); };
    const auto partGap = [&](int s) { return (double{x(s)} - kBodyHalf) - kTriggerHalf; };
    const std::optional<int> enter = FirstStep(steps, meetGap, false);
    const std::optional<int> exit = FirstStep(steps, partGap, true);
    ASSERT_TRUE(enter && exit);
    if (GetParam().partsWithinStayDistance) {
        ASSERT_LT(partGap(*exit), 0.005);
    }
    EXPECT_EQ(heard.bodyEnter, enter);
    EXPECT_EQ(heard.triggerEnter, enter);
    EXPECT_EQ(heard.bodyExit, exit);
    EXPECT_EQ(heard.triggerExit, exit);
    EXPECT_EQ(journal.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Physics, KinematicThroughTrigger,
                         ::testing::Values(KinematicCase{"slow", 0.0015f, true},
                                           KinematicCase{"walking", 0.004f, true},
                                           KinematicCase{"fast", 0.03f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A dynamic box falling through a trigger slab under gravity: Bullet finds contacts at the
// start of a step, from where the previous step left the body.
TEST(DynamicThroughTrigger, ExitComesInTheStepAfterTheBoxesPart) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto trigger = scene.Object("trigger").Position({0, 1.0f, 0});
    AddBox(trigger, {1.0f, 0.5f, 1.0f}, true);
    trigger.Add<ContactJournal>(Writes(journal, "trigger"));
    auto body = scene.Object("body").Position({0.1f, 2.0f, 0});
    AddBox(body, glm::vec3(2 * kBodyHalf));
    AddBody(body, false, true);
    body.Add<ContactJournal>(Writes(journal, "body"));
    scene.Commit();

    constexpr int kSteps = 120;
    std::vector<double> bottom(kSteps + 1), top(kSteps + 1);  // the body's, after each step
    bottom[0] = 2.0 - kBodyHalf;
    top[0] = 2.0 + kBodyHalf;
    Heard heard;
    for (int step = 1; step <= kSteps; ++step) {
        const std::size_t before = journal.size();
        engine.Tick(kStep);
        Note(journal, before, step, heard);
        const double y = body.transform().position().y;
        bottom[step] = y - kBodyHalf;
        top[step] = y + kBodyHalf;
    }
    const auto meetGap = [&](int s) { return bottom[s - 1] - 1.25; };
    const auto partGap = [&](int s) { return 0.75 - top[s - 1]; };
    const std::optional<int> enter = FirstStep(kSteps, meetGap, false);
    const std::optional<int> exit = FirstStep(kSteps, partGap, true);
    ASSERT_TRUE(enter && exit);
    EXPECT_EQ(heard.bodyEnter, enter);
    EXPECT_EQ(heard.triggerEnter, enter);
    EXPECT_EQ(heard.bodyExit, exit);
    EXPECT_EQ(heard.triggerExit, exit);
    EXPECT_EQ(journal.size(), 4u);
}

// A trigger a kinematic body carries is its own object beside the body, so its points against a
// static box outlive the parting (Bullet keeps them within a breaking distance that grows with the
// shapes, here twice the stay distance): the pair stays while the boxes are closer than the stay
// distance and ends in the step they are farther, while nothing else in the scene changes.
TEST(CarriedTrigger, StaysWhileCloseAndEndsOnceFartherThanTheStayDistance) {
    constexpr float kSpeed = 0.0015f;        // metres per step along +x
    constexpr double kStayDistance = 0.005;  // as the contact bookkeeping keeps trigger pairs
    constexpr float kCarriedHalf = 0.3f;
    // Starts a little inside the far face, off the step grid, so no step lands on the stay
    // distance.
    const float start = kTriggerHalf + kCarriedHalf - 0.0048f;
    const auto x = [&](int step) { return start + kSpeed * static_cast<float>(step); };
    const auto partGap = [&](int s) { return (double{x(s)} - kCarriedHalf) - kTriggerHalf; };

    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto wall = scene.Object("wall").Position({0, 0, 0});
    AddBox(wall, glm::vec3(2 * kTriggerHalf));
    wall.Add<ContactJournal>(Writes(journal, "wall"));
    auto body = scene.Object("body").Position({start, 0, 0});
    AddBox(body, glm::vec3(2 * kCarriedHalf), true);
    engine::Rigidbody& rb = AddBody(body, true);
    body.Add<ContactJournal>(Writes(journal, "body"));
    scene.Commit();

    std::optional<int> entered, exited;
    const int steps = static_cast<int>(0.05f / kSpeed);
    for (int step = 1; step <= steps; ++step) {
        rb.MovePosition({x(step), 0, 0});
        const std::size_t before = journal.size();
        engine.Tick(kStep);
        for (std::size_t i = before; i < journal.size(); ++i) {
            if (journal[i] == "body trigger-enter wall" && !entered) entered = step;
            if (journal[i] == "body trigger-exit wall" && !exited) exited = step;
        }
    }
    const std::optional<int> apart = FirstStep(steps, partGap, true);
    const std::optional<int> beyondStay = FirstStep(
        steps, [&](int s) { return partGap(s) - kStayDistance; }, true);
    ASSERT_TRUE(apart && beyondStay);
    ASSERT_GT(*beyondStay, *apart + 1);  // some steps apart but close
    EXPECT_EQ(entered, 1);
    ASSERT_TRUE(exited);
    EXPECT_GT(*exited, *apart);
    EXPECT_EQ(*exited, *beyondStay);
    EXPECT_EQ(journal.size(), 4u);
}

// A collider switched to a trigger while a body rests on it: the collision ends and the trigger
// pair begins, though the two colliders (and so the pair's key) stay the same.
TEST(SwitchedToTrigger, TheRestingPairEndsAsACollisionAndBeginsAsATrigger) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto floor = scene.Object("floor").Position({0, -0.5f, 0});
    engine::BoxCollider& floorBox = AddBox(floor, {4, 1, 4});
    auto body = scene.Object("body").Position({0, kBodyHalf + 0.05f, 0});
    AddBox(body, glm::vec3(2 * kBodyHalf));
    AddBody(body, false, true);
    body.Add<ContactJournal>(Writes(journal, "body"));
    scene.Commit();

    for (int step = 0; step < 90; ++step) engine.Tick(kStep);
    ASSERT_EQ(journal, Journal{"body collision-enter floor"});
    journal.clear();
    floorBox.SetTrigger(true);
    for (int step = 0; step < 3; ++step) engine.Tick(kStep);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "body collision-exit floor");
    EXPECT_EQ(journal[1], "body trigger-enter floor");
}

}  // namespace
