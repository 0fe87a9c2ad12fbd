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

using engine::Engine;
using engine::GameObject;

namespace {

constexpr float kStep = 1.0f / 90.0f;

GameObject& Place(Engine& e, const char* name, glm::vec3 position) {
    GameObject& go = e.CreateGameObject(name);
    go.transform().SetPosition(position);
    return go;
}

engine::Rigidbody& FloatingBody(GameObject& go) {
    auto& rb = go.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    return rb;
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
        const int before = counter->hits;
        for (int i = 0; i < 90 && counter->hits == before; ++i) engine.Tick(kStep);
        ASSERT_EQ(counter->hits, before + 1) << "the knife did not arrive";
        body->SetVelocity({0, 0, 0});
        body->SetPosition({-1.0f, 0, 0});
        engine.Run(2, kStep);  // the contact ends
    }
};

// Where the marker sits decides whether the knife counts.
enum class Marker { None, OnCollidersObject, OnBodyAboveTheCollider };

Knife MakeKnife(Engine& e, Marker marker) {
    GameObject& root = Place(e, "knife", {-1.0f, 0, 0});
    Knife k{&root, &root, &FloatingBody(root), nullptr};
    if (marker == Marker::OnBodyAboveTheCollider) {
        root.AddComponent<Blade>();
        GameObject& edge = Place(e, "edge", {-1.0f, 0, 0});
        edge.transform().SetParent(&root.transform());
        k.colliderObject = &edge;
    } else if (marker == Marker::OnCollidersObject) {
        root.AddComponent<Blade>();
    }
    k.colliderObject->AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.05f, 0.05f});
    k.counter = &root.AddComponent<HitCounter>();
    return k;
}

struct CutCase {
    const char* name;
    int neededCuts;
    Marker marker;
    int hits;
    int cutAfterHit;  // 0: never
    int countAfter;
};

class CutableHits : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutableHits, CountsBladeHitsAndCutsOnTheOneThatReachesZero) {
    const CutCase& c = GetParam();
    Engine engine;
    GameObject& form = engine.CreatePrefab("slices");
    GameObject& effect = engine.CreatePrefab("crumbs");
    GameObject& carrot = Place(engine, "carrot", {0, 0, 0});
    carrot.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    carrot.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    auto& cutable = carrot.AddComponent<Cutable>();
    cutable.neededCuts = c.neededCuts;
    cutable.cutObject = form;
    cutable.cutParticles = effect;
    engine::Ref<Cutable> alive(cutable);
    Knife knife = MakeKnife(engine, c.marker);

    for (int hit = 1; hit <= c.hits; ++hit) {
        if (!alive) break;
        knife.Hit(engine);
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
                      CutCase{"MarkerAboveTheColliderDoesNotCount", 1, Marker::OnBodyAboveTheCollider, 2, 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Cutable, EmptyReferencesAreSkipped) {
    Engine engine;
    GameObject& carrot = Place(engine, "carrot", {0, 0, 0});
    carrot.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    engine::Ref<Cutable> cutable(carrot.AddComponent<Cutable>());
    engine::LogCapture log;
    Knife knife = MakeKnife(engine, Marker::OnCollidersObject);
    knife.Hit(engine);
    EXPECT_FALSE(cutable);
    EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

TEST(Cutable, TheLowestCountStaysPut) {
    // Counting down from the lowest 32-bit value would overflow; it stays there and never cuts.
    Engine engine;
    GameObject& carrot = Place(engine, "carrot", {0, 0, 0});
    carrot.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    auto& cutable = carrot.AddComponent<Cutable>();
    cutable.neededCuts = std::numeric_limits<std::int32_t>::min();
    Knife knife = MakeKnife(engine, Marker::OnCollidersObject);
    knife.Hit(engine);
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
    GameObject& shard = engine.CreatePrefab("shard");
    GameObject& dust = engine.CreatePrefab("dust");
    GameObject& wall = Place(engine, "wall", {0, 0, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto& wallHits = wall.AddComponent<HitCounter>();

    // It starts 0.5 m from the wall's face, on the side it flies away from.
    const glm::vec3 dir = glm::normalize(c.velocity);
    GameObject& plate = Place(engine, "plate", -dir * 0.85f);
    plate.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    FloatingBody(plate).SetVelocity(c.velocity);
    auto& breakable = plate.AddComponent<BreakOnImpact>();
    breakable.impactSpeed = c.impactSpeed;
    breakable.breakTemplates = {shard, dust, shard};
    engine::Ref<BreakOnImpact> alive(breakable);

    for (int i = 0; i < 120 && wallHits.hits == 0; ++i) engine.Tick(kStep);
    ASSERT_EQ(wallHits.hits, 1);
    engine.Tick(kStep);
    EXPECT_EQ(!alive, c.breaks);
    int shards = 0, dusts = 0;
    for (GameObject* go : engine.AllGameObjects()) {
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
    GameObject& shard = engine.CreatePrefab("shard");
    // Two walls met in the same step, left and right of a plate that grows into both at once.
    for (float x : {-0.5f, 0.5f}) {
        GameObject& wall = Place(engine, "wall", {x, 0, 0});
        wall.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    }
    GameObject& plate = Place(engine, "plate", {0, 1, 0});
    plate.AddComponent<engine::BoxCollider>().SetSize({0.9f, 0.1f, 0.1f});
    auto& rb = FloatingBody(plate);
    rb.SetVelocity({0, -3, 0});
    auto& breakable = plate.AddComponent<BreakOnImpact>();
    breakable.impactSpeed = 1.0f;
    breakable.breakTemplates = {shard};
    int hits = 0;
    plate.AddComponent<HitCounter>().total = &hits;
    engine::Ref<BreakOnImpact> alive(breakable);

    for (int i = 0; i < 120 && hits == 0; ++i) engine.Tick(kStep);
    EXPECT_EQ(hits, 2);  // both contacts began in the same step
    EXPECT_FALSE(alive);
    int shards = 0;
    for (GameObject* go : engine.AllGameObjects()) shards += go->name() == "shard(Clone)" ? 1 : 0;
    EXPECT_EQ(shards, 1);
}

TEST(BreakOnImpact, AnEmptyListStillDestroysTheObject) {
    Engine engine;
    GameObject& wall = Place(engine, "wall", {0, 0, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    GameObject& plate = Place(engine, "plate", {-0.85f, 0, 0});
    plate.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    FloatingBody(plate).SetVelocity({3, 0, 0});
    auto& breakable = plate.AddComponent<BreakOnImpact>();
    breakable.impactSpeed = 1.0f;
    engine::Ref<BreakOnImpact> alive(breakable);
    engine.Run(60, kStep);
    EXPECT_FALSE(alive);
}

}  // namespace
