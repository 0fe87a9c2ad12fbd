#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsTestScene.h"

using engine::Engine;
using engine::GameObject;
using Journal = std::vector<std::string>;
using namespace physics_test;

namespace {

enum class Side { Static, Kinematic, Dynamic };

const char* SideName(Side s) {
    switch (s) {
        case Side::Static:
            return "static";
        case Side::Kinematic:
            return "kinematic";
        case Side::Dynamic:
            return "dynamic";
    }
    return "?";
}

// A mover of the given kind passes through (or into) a resting target of the given kind, along
// +x, through the physics step. Returns everything the two objects heard.
Journal PassThrough(Side moverSide, bool moverTrigger, Side targetSide, bool targetTrigger) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto target = scene.Object("target").Position({0, 0, 0});
    AddBox(target, {1, 1, 1}, targetTrigger);
    if (targetSide != Side::Static) AddBody(target, targetSide == Side::Kinematic);
    target.Add<ContactJournal>(Writes(journal, "target"));

    auto mover = scene.Object("mover").Position({-3, 0, 0});
    AddSphere(mover, 0.25f, moverTrigger);
    engine::Rigidbody* rb = nullptr;
    if (moverSide != Side::Static) rb = &AddBody(mover, moverSide == Side::Kinematic);
    mover.Add<ContactJournal>(Writes(journal, "mover"));
    if (rb && moverSide == Side::Dynamic) rb->SetVelocity({3, 0, 0});
    scene.Commit();

    for (int i = 0; i < 180; ++i) {
        const glm::vec3 next = glm::vec3(-3.0f + 6.0f * static_cast<float>(i + 1) / 180.0f, 0, 0);
        if (moverSide == Side::Kinematic) rb->MovePosition(next);
        if (moverSide == Side::Static) mover.transform().SetPosition(next);
        engine.Tick(kStep);
    }
    return journal;
}

struct RuleCase {
    Side mover;
    bool moverTrigger;
    Side target;
    bool targetTrigger;
    bool reported;
};

class TriggerRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TriggerRules, EnterAndExitFollowTheUsualRules) {
    const RuleCase c = GetParam();
    const Journal journal = PassThrough(c.mover, c.moverTrigger, c.target, c.targetTrigger);
    const int n = c.reported ? 1 : 0;
    EXPECT_EQ(Count(journal, "target trigger-enter mover"), n);
    EXPECT_EQ(Count(journal, "mover trigger-enter target"), n);
    EXPECT_EQ(Count(journal, "target trigger-exit mover"), n);
    EXPECT_EQ(Count(journal, "mover trigger-exit target"), n);
    EXPECT_EQ(journal.size(), static_cast<std::size_t>(4 * n));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerRules,
    ::testing::Values(
        // A trigger pair needs a body on at least one side; kinematic bodies count.
        RuleCase{Side::Dynamic, false, Side::Static, true, true},
        RuleCase{Side::Kinematic, false, Side::Static, true,
                 true},  // held object through a trigger
        RuleCase{Side::Static, true, Side::Kinematic, false,
                 true},  // trigger moved onto a kinematic body
        RuleCase{Side::Kinematic, true, Side::Static, false,
                 true},  // a hand's volume over a static shelf
        RuleCase{Side::Kinematic, true, Side::Kinematic, true, true},
        RuleCase{Side::Dynamic, true, Side::Dynamic, false, true},
        RuleCase{Side::Static, true, Side::Static, false, false},
        RuleCase{Side::Static, true, Side::Static, true, false}),
    [](const auto& param) {
        const RuleCase& c = param.param;
        return std::string(SideName(c.mover)) + (c.moverTrigger ? "Trigger" : "Solid") + "_" +
               SideName(c.target) + (c.targetTrigger ? "Trigger" : "Solid");
    });

class CollisionRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CollisionRules, BeginNeedsANonKinematicBody) {
    const RuleCase c = GetParam();
    const Journal journal = PassThrough(c.mover, false, c.target, false);
    const int n = c.reported ? 1 : 0;
    EXPECT_EQ(Count(journal, "target collision-enter mover"), n);
    EXPECT_EQ(Count(journal, "mover collision-enter target"), n);
    if (!c.reported) {
        EXPECT_TRUE(journal.empty());
    }
}

// Collisions that begin may or may not end (the mover may come to rest against the target), so
// the table above only checks the begin; the end is checked by CollisionEndsWhenBodiesPart.
INSTANTIATE_TEST_SUITE_P(
    Physics, CollisionRules,
    ::testing::Values(RuleCase{Side::Kinematic, false, Side::Static, false, false},
                      RuleCase{Side::Kinematic, false, Side::Kinematic, false, false},
                      RuleCase{Side::Static, false, Side::Static, false, false},
                      RuleCase{Side::Kinematic, false, Side::Dynamic, false, true},
                      RuleCase{Side::Dynamic, false, Side::Static, false, true},
                      RuleCase{Side::Dynamic, false, Side::Kinematic, false, true},
                      RuleCase{Side::Dynamic, false, Side::Dynamic, false, true}),
    [](const auto& param) {
        return std::string(SideName(param.param.mover)) + "_" + SideName(param.param.target);
    });

}  // namespace
