/*
 * Flies bodies into standing objects in a stepped physics world and checks what the collision
 * leaves behind. In the cutting tests a knife is thrown repeatedly at a carrot, whose remaining
 * count, or the copies spawned in its place, show which hits counted. In the breaking tests a
 * plate flies at a wall once, and the shards found by name show whether it broke. Targets may be
 * destroyed by the hit, so survival is read through an engine::Ref and hits are counted on the
 * body that survives or in an int outside the scene.
 */
#include "game/cooking/Cutable.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/cooking/Blade.h"
#include "game/cooking/BreakOnImpact.h"
#include "tests/support/SceneObjects.h"

using engine::Engine;
using engine::GameObject;

namespace {

constexpr float kStep = 1.0f / 90.0f;

// Without gravity the body keeps the velocity it is given, so it flies straight and arrives at the
// speed the test chose.
engine::Rigidbody& FloatingBody(engine::ObjectBuilder go) {
    return go.Add<engine::Rigidbody>([](engine::Rigidbody& rb) { rb.SetUseGravity(false); });
}

// Counts the collision begins its object hears, to tell when a hit has landed.
class HitCounter : public engine::Component {
public:
    int hits = 0;
    int* total = nullptr;  // outlives the object, for objects that break
    void OnCollisionEnter(const engine::Collision&) override {
        ++hits;
        if (total) ++*total;
    }
};

// A knife that can be thrown at whatever stands at the origin, again and again.
struct Knife {
    GameObject* root;
    GameObject* colliderObject;
    engine::Rigidbody* body;
    HitCounter* counter;

    // Throws it from the left until it hits, then takes it back out of reach.
    void Hit(Engine& engine) {
        body->SetPosition({-1.0f, 0, 0});
        body->SetVelocity({3, 0, 0});
        // Comparing with the count before the throw lets the same knife be used for several hits.
        const int before = counter->hits;
        // At 3 m/s a step covers about 0.033 m, so 90 steps reach 3 m, far more than the gap to
        // the origin. The loop ends on the step in which the contact begins.
        for (int i = 0; i < 90 && counter->hits == before; ++i) engine.Tick(kStep);
        ASSERT_EQ(counter->hits, before + 1) << "the knife did not arrive";
        body->SetVelocity({0, 0, 0});
        body->SetPosition({-1.0f, 0, 0});
        // A second throw is only heard as a new OnCollisionEnter once the old contact has ended,
        // so these steps must run before the next Hit.
        engine.Run(2, kStep);  // the contact ends
    }
};

// Where the marker sits decides whether the knife counts.
enum class Marker { None, OnCollidersObject, OnBodyAboveTheCollider };

Knife MakeKnife(Engine& e, Marker marker) {
    engine::SceneBatch scene(e);
    auto root = scene.Object("knife").Position({-1.0f, 0, 0});
    // The collider sits on the root unless the marker case below moves it to a child.
    Knife k{&root.gameObject(), &root.gameObject(), &FloatingBody(root), nullptr};
    auto colliderObject = root;
    if (marker == Marker::OnBodyAboveTheCollider) {
        root.Add<Blade>();
        // The body and the HitCounter stay on the root while the box goes to the child, so Hit
        // still sees the contact although the Blade is not on the collider's own object.
        colliderObject = root.Child("edge");
        k.colliderObject = &colliderObject.gameObject();
    } else if (marker == Marker::OnCollidersObject) {
        root.Add<Blade>();
    }
    galley_test::AddBox(colliderObject, {0.3f, 0.05f, 0.05f});
    k.counter = &root.Add<HitCounter>();
    return k;
}

struct CutCase {
    const char* name;
    int neededCuts;
    Marker marker;
    int hits;
    int cutAfterHit;  // 0: never
    // Read only when cutAfterHit is 0, since a carrot that was cut has no count left to check.
    int countAfter;
};

class CutableHits : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutableHits, CountsBladeHitsAndCutsOnTheOneThatReachesZero) {
    const CutCase& c = GetParam();
    Engine engine;
    engine::SceneBatch scene(engine);
    auto form = scene.Prefab("slices");
    auto effect = scene.Prefab("crumbs");
    auto carrot =
        scene.Object("carrot").Rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    galley_test::AddBox(carrot, {0.2f, 0.2f, 0.2f});
    auto& cutable = carrot.Add<Cutable>([&](Cutable& cut) {
        cut.neededCuts = c.neededCuts;
        cut.cutObject = form.gameObject();
        cut.cutParticles = effect.gameObject();
    });
    scene.Commit();
    // Turns false once the carrot is destroyed; the plain reference could not be asked that.
    engine::Ref<Cutable> alive(cutable);
    Knife knife = MakeKnife(engine, c.marker);

    for (int hit = 1; hit <= c.hits; ++hit) {
        // With the carrot gone the knife would meet nothing, and Hit would fail for a reason that
        // hides the real one.
        if (!alive) break;
        knife.Hit(engine);
        // With three needed cuts this is false after hits 1 and 2 and true after hit 3, so a cut
        // that comes too early fails as well as one that comes too late.
        const bool shouldBeCut = c.cutAfterHit != 0 && hit >= c.cutAfterHit;
        EXPECT_EQ(!alive, shouldBeCut) << "after hit " << hit;
    }
    if (c.cutAfterHit == 0) {
        ASSERT_TRUE(alive);
        EXPECT_EQ(alive->neededCuts, c.countAfter);
        EXPECT_EQ(engine.Find("slices(Clone)"), nullptr);
        return;
    }
    GameObject* slices = engine.Find("slices(Clone)");
    GameObject* crumbs = engine.Find("crumbs(Clone)");
    ASSERT_NE(slices, nullptr);
    ASSERT_NE(crumbs, nullptr);
    EXPECT_EQ(slices->transform().parent(), nullptr);
    // The carrot stood at the origin, so its slices must too.
    EXPECT_NEAR(glm::length(slices->transform().position()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(slices->transform().rotation()), glm::radians(30.0f), 1e-4f);
    // The effect appears where the knife met the carrot's left face, unturned.
    EXPECT_LT(crumbs->transform().position().x, -0.05f);
    EXPECT_GT(crumbs->transform().position().x, -0.2f);
    EXPECT_EQ(crumbs->transform().rotation(), glm::quat(1, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cooking, CutableHits,
    ::testing::Values(CutCase{"ThirdOfThreeCuts", 3, Marker::OnCollidersObject, 3, 3, 0},
                      CutCase{"OneCutsAtOnce", 1, Marker::OnCollidersObject, 1, 1, 0},
                      CutCase{"ZeroNeverCutsAndCountsOn", 0, Marker::OnCollidersObject, 3, 0, -3},
                      CutCase{"NegativeNeverCuts", -2, Marker::OnCollidersObject, 2, 0, -4},
                      CutCase{"NoMarkerNeverCounts", 1, Marker::None, 2, 0, 1},
                      CutCase{"MarkerAboveTheColliderDoesNotCount", 1,
                              Marker::OnBodyAboveTheCollider, 2, 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Cutable, EmptyReferencesAreSkipped) {
    Engine engine;
    engine::SceneBatch scene(engine);
    auto carrot = scene.Object("carrot");
    galley_test::AddBox(carrot, {0.2f, 0.2f, 0.2f});
    // cutObject and cutParticles stay unset, and the carrot must still go on its first hit.
    engine::Ref<Cutable> cutable(carrot.Add<Cutable>());
    scene.Commit();
    // Captures from before the throw, so an exception logged while handling the hit shows up here.
    engine::LogCapture log;
    Knife knife = MakeKnife(engine, Marker::OnCollidersObject);
    knife.Hit(engine);
    EXPECT_FALSE(cutable);
    EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

TEST(Cutable, TheLowestCountStaysPut) {
    // Counting down from the lowest 32-bit value would overflow; it stays there and never cuts.
    Engine engine;
    engine::SceneBatch scene(engine);
    auto carrot = scene.Object("carrot");
    galley_test::AddBox(carrot, {0.2f, 0.2f, 0.2f});
    auto& cutable = carrot.Add<Cutable>(
        [](Cutable& cut) { cut.neededCuts = std::numeric_limits<std::int32_t>::min(); });
    scene.Commit();
    Knife knife = MakeKnife(engine, Marker::OnCollidersObject);
    knife.Hit(engine);
    // Reading through the plain reference relies on the carrot still being there, which holds
    // because this count does not cut.
    EXPECT_EQ(cutable.neededCuts, std::numeric_limits<std::int32_t>::min());
}

struct BreakCase {
    const char* name;
    float impactSpeed;
    glm::vec3 velocity;  // of the breakable, flying at a wall at the origin
    bool breaks;
};

class BreakOnImpactSpeeds : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakOnImpactSpeeds, OnlyAHitFasterThanTheImpactSpeedBreaks) {
    const BreakCase& c = GetParam();
    Engine engine;
    engine::SceneBatch scene(engine);
    GameObject& shard = scene.Prefab("shard").gameObject();
    GameObject& dust = scene.Prefab("dust").gameObject();
    auto wall = scene.Object("wall");
    galley_test::AddBox(wall, {0.5f, 0.5f, 0.5f});
    // The wall does the counting because the plate may be gone after the contact.
    auto& wallHits = wall.Add<HitCounter>();

    // It starts 0.5 m from the wall's face, on the side it flies away from.
    const glm::vec3 dir = glm::normalize(c.velocity);
    auto plate = scene.Object("plate").Position(-dir * 0.85f);
    galley_test::AddSphere(plate, 0.1f);
    FloatingBody(plate).SetVelocity(c.velocity);
    auto& breakable = plate.Add<BreakOnImpact>([&](BreakOnImpact& b) {
        b.impactSpeed = c.impactSpeed;
        // Listing shard twice must give two shards, so each entry spawns its own copy and
        // duplicates are not merged.
        b.breakTemplates = {shard, dust, shard};
    });
    scene.Commit();
    engine::Ref<BreakOnImpact> alive(breakable);

    // The slowest case flies 0.5 m at 1 m/s, about 45 steps, so 120 are ample.
    for (int i = 0; i < 120 && wallHits.hits == 0; ++i) engine.Tick(kStep);
    ASSERT_EQ(wallHits.hits, 1);
    // One more step, so the result does not hang on when within the contact step the plate is
    // removed.
    engine.Tick(kStep);
    EXPECT_EQ(!alive, c.breaks);
    int shards = 0, dusts = 0;
    for (GameObject* go : engine.AllGameObjects()) {
        // Matching the "(Clone)" suffix keeps the template, which is named plain "shard", out of
        // the count.
        shards += go->name() == "shard(Clone)" ? 1 : 0;
        dusts += go->name() == "dust(Clone)" ? 1 : 0;
    }
    EXPECT_EQ(shards, c.breaks ? 2 : 0);
    EXPECT_EQ(dusts, c.breaks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cooking, BreakOnImpactSpeeds,
    ::testing::Values(BreakCase{"ExactlyTheImpactSpeedHolds", 2.0f, {2, 0, 0}, false},
                      BreakCase{"FasterBreaks", 2.0f, {2.5f, 0, 0}, true},
                      BreakCase{"FasterFromAboveBreaks", 2.0f, {0, -2.5f, 0}, true},
                      BreakCase{"FasterAtASlantBreaks", 2.0f, {-1.5f, 0, 1.5f}, true},
                      BreakCase{"SlowerHolds", 2.0f, {1.0f, 0, 0}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BreakOnImpact, TwoContactsInOneStepBreakItOnce) {
    Engine engine;
    int hits = 0;
    engine::SceneBatch scene(engine);
    GameObject& shard = scene.Prefab("shard").gameObject();
    // Two walls met in the same step, left and right of a plate that grows into both at once.
    for (float x : {-0.5f, 0.5f})
        galley_test::AddBox(scene.Object("wall").Position({x, 0, 0}), {0.5f, 0.5f, 0.5f});
    auto plate = scene.Object("plate").Position({0, 1, 0});
    galley_test::AddBox(plate, {0.9f, 0.1f, 0.1f});
    auto& rb = FloatingBody(plate);
    rb.SetVelocity({0, -3, 0});
    auto& breakable = plate.Add<BreakOnImpact>([&](BreakOnImpact& b) {
        b.impactSpeed = 1.0f;
        b.breakTemplates = {shard};
    });
    // The plate dies with its counter, so the hits are added to the test's own variable.
    plate.Add<HitCounter>([&](HitCounter& counter) { counter.total = &hits; });
    scene.Commit();
    engine::Ref<BreakOnImpact> alive(breakable);

    // Stops after the first step with a contact, so a total of 2 means neither hit came later.
    for (int i = 0; i < 120 && hits == 0; ++i) engine.Tick(kStep);
    EXPECT_EQ(hits, 2);  // both contacts began in the same step
    EXPECT_FALSE(alive);
    int shards = 0;
    for (GameObject* go : engine.AllGameObjects()) shards += go->name() == "shard(Clone)" ? 1 : 0;
    EXPECT_EQ(shards, 1);
}

TEST(BreakOnImpact, AnEmptyListStillDestroysTheObject) {
    Engine engine;
    engine::SceneBatch scene(engine);
    galley_test::AddBox(scene.Object("wall"), {0.5f, 0.5f, 0.5f});
    auto plate = scene.Object("plate").Position({-0.85f, 0, 0});
    galley_test::AddSphere(plate, 0.1f);
    FloatingBody(plate).SetVelocity({3, 0, 0});
    // breakTemplates is left untouched and so empty: nothing is spawned, but the plate must still
    // be destroyed.
    auto& breakable = plate.Add<BreakOnImpact>([](BreakOnImpact& b) { b.impactSpeed = 1.0f; });
    scene.Commit();
    engine::Ref<BreakOnImpact> alive(breakable);
    // The gap of 0.5 m takes about 15 steps at 3 m/s, leaving plenty for the removal.
    engine.Run(60, kStep);
    EXPECT_FALSE(alive);
}

}  // namespace
