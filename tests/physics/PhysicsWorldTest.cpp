#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsTestScene.h"

using engine::Engine;
using engine::GameObject;
using Journal = std::vector<std::string>;
using namespace physics_test;

namespace {

struct Drop {
    GameObject* box;
    engine::Collider* boxCollider;
    engine::Collider* floorCollider;
};

// A thick floor and a box falling onto it, both writing into the journal.
Drop BuildDrop(Engine& e, const std::string& suffix, Journal& journal) {
    SceneBatch scene(e);
    auto floor = scene.Object("floor" + suffix).Position({0, -10, 0});
    auto& floorBox = AddBox(floor, {20, 20, 20});
    floor.Add<ContactJournal>(Writes(journal, "floor" + suffix));
    auto box = scene.Object("box" + suffix).Position({0, 0.5f, 0});
    auto& boxCollider = AddBox(box, {0.2f, 0.2f, 0.2f});
    AddBody(box, false, true);
    box.Add<ContactJournal>(Writes(journal, "box" + suffix));
    return Drop{&box.gameObject(), &boxCollider, &floorBox};
}

// The same place in two engines: each world holds only its own engine's bodies, an ignored pair
// in one is not ignored in the other, and objects of one never touch those of the other.
TEST(PhysicsWorld, EachEngineSimulatesOnlyItsOwnBodies) {
    Journal journal;
    Engine a;
    const Drop inA = BuildDrop(a, "A", journal);
    Engine b;
    const Drop inB = BuildDrop(b, "B", journal);
    engine::Physics::IgnoreCollision(*inA.boxCollider, *inA.floorCollider);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*inA.boxCollider, *inA.floorCollider));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*inB.boxCollider, *inB.floorCollider));

    for (int frame = 0; frame < 90; ++frame) {
        a.Tick(kStep);
        b.Tick(kStep);
    }
    ASSERT_NE(engine::PhysicsWorld::Of(a), nullptr);
    ASSERT_NE(engine::PhysicsWorld::Of(b), nullptr);
    EXPECT_NE(engine::PhysicsWorld::Of(a), engine::PhysicsWorld::Of(b));
    EXPECT_EQ(engine::PhysicsWorld::Of(a)->bodyCount(), 1u);
    EXPECT_EQ(engine::PhysicsWorld::Of(b)->colliderCount(), 2u);
    EXPECT_EQ(engine::PhysicsWorld::Current(), engine::PhysicsWorld::Of(b));
    EXPECT_LT(inA.box->transform().position().y, -1.0f);          // fell into its ignored floor
    EXPECT_NEAR(inB.box->transform().position().y, 0.1f, 0.01f);  // rests on its own
    EXPECT_EQ(journal, (Journal{"floorB collision-enter boxB", "boxB collision-enter floorB"}));
}

}  // namespace
