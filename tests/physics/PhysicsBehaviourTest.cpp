/*
 * Runs small scenes through the physics engine and compares what components hear, and where
 * objects end up, with exact expectations. Tests that step the engine follow one path: a
 * SceneBatch fills a fresh Engine, Commit is called, the engine advances by known time steps, and
 * then the journal, transforms or bodies are read. The ContactJournal components of a scene write
 * into one shared Journal, so its line order is the order of delivery across objects. That Journal
 * is declared ahead of the Engine and so outlives the components pointing to it. Box sizes are
 * full edge lengths, not half extents.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestScene.h"

using engine::Engine;
using engine::GameObject;
using Journal = std::vector<std::string>;
using namespace physics_test;

namespace {

// Centred at y -0.5 and 1 high, the slab has its top face at y = 0, so a 0.2 box rests on it with
// its centre at y 0.1. Returning the builder lets a caller add more components before Commit.
engine::ObjectBuilder Floor(SceneBatch& scene) {
    auto floor = scene.Object("floor").Position({0, -0.5f, 0});
    AddBox(floor, {20, 1, 20});
    return floor;
}

TEST(Collisions, BeginCarriesTheImpactAndEndFollowsWhenBodiesPart) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto floor = Floor(scene);
    auto& floorLog = floor.Add<ContactJournal>(Writes(journal, "floor"));
    auto box = scene.Object("box").Position({0, 0.6f, 0});
    AddBox(box, {0.2f, 0.2f, 0.2f});
    auto& rb = AddBody(box, false);
    // The box's lower face starts 0.5 above the floor and sinks 4/90 = 0.044 per step, so they
    // meet after about a dozen steps. The body is not asked to use gravity, because the impact
    // speed is expected to be still 4.
    rb.SetVelocity({0, -4, 0});
    auto& boxLog = box.Add<ContactJournal>(Writes(journal, "box"));
    scene.Commit();

    // Stops at the step that delivers the first begin; the cap of 60 turns a contact that never
    // comes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 60 && boxLog.collisions.empty(); ++i) engine.Tick(kStep);
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const engine::Collision& seenByBox = boxLog.collisions[0];
    const engine::Collision& seenByFloor = floorLog.collisions[0];
    // The box sees the floor coming up at it; the floor sees the box coming down.
    EXPECT_NEAR(seenByBox.relativeVelocity.y, 4.0f, 1e-4f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -4.0f, 1e-4f);
    // The floor has a collider but no Rigidbody, so the box gets a null body together with a valid
    // object; the floor's side gets both.
    EXPECT_EQ(seenByBox.rigidbody.get(), nullptr);
    EXPECT_EQ(seenByBox.gameObject.get(), &floor.gameObject());
    EXPECT_EQ(seenByFloor.rigidbody.get(), &rb);
    EXPECT_EQ(seenByFloor.gameObject.get(), &box.gameObject());
    ASSERT_FALSE(seenByBox.contacts.empty());
    for (const auto& p : seenByBox.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the floor towards the box
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        EXPECT_EQ(p.thisCollider.get(), box.gameObject().GetComponent<engine::Collider>());
    }
    // The same contact is mirrored for the other receiver: the normal points from the other object
    // towards the one being notified, so here it is down.
    EXPECT_NEAR(seenByFloor.contacts.at(0).normal.y, -1.0f, 1e-3f);

    journal.clear();
    // Thirty steps at 3 m/s lift the box about 1 m, far enough to part for good. Comparing the
    // whole journal also proves that no second begin slipped in and that the floor hears the end
    // before the box.
    rb.SetVelocity({0, 3, 0});
    engine.Run(30, kStep);
    EXPECT_EQ(journal, (Journal{"floor collision-exit box", "box collision-exit floor"}));
}

// Three spheres hang on one body: the hand's solid one and two child triggers. A child trigger's
// event goes to the child and also to the body's object, so the hand hears "trigger-enter apple"
// twice, once for each volume, plus one collision from its own sphere.
TEST(Triggers, ChildVolumesReportToTheirOwnObjectAndToTheBodyOncePerPair) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto hand = scene.Object("hand").Position({0, 0, 0});
    AddBody(hand, true);
    AddSphere(hand, 0.05f);  // the hand's own solid collider
    hand.Add<ContactJournal>(Writes(journal, "hand"));
    for (const char* name : {"palm", "finger"}) {
        auto volume = hand.Child(name);
        AddSphere(volume, 0.2f, true);
        volume.Add<ContactJournal>(Writes(journal, name));
    }
    auto apple = scene.Object("apple").Position({0.1f, 0, 0});
    // Centres 0.1 apart with radii of 0.05 and 0.05 make the solid spheres just touch, while the
    // 0.2 trigger spheres reach well over the apple. The apple has no journal, so only the hand's
    // side is recorded.
    AddSphere(apple, 0.05f);
    AddBody(apple, false);
    scene.Commit();

    engine.Run(2, kStep);
    // The order among these pairs is not part of the test. Sorting keeps duplicates, so the
    // doubled hand line still counts.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Journal{"finger trigger-enter apple", "hand collision-enter apple",
                                "hand trigger-enter apple", "hand trigger-enter apple",
                                "palm trigger-enter apple"}));
    EXPECT_EQ(
        hand.gameObject().GetComponentInChildren<engine::SphereCollider>()->attachedRigidbody(),
        hand.gameObject().GetComponent<engine::Rigidbody>());
}

// How a collider can stop taking part; each ends its contacts with notifications.
struct LeaveCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(GameObject& ball)> leave;
};

class LeavingEndsContacts : public ::testing::TestWithParam<LeaveCase> {};

// The ball touches two partners at once. The zone spans -1 to 1 on each axis, and the floor's top
// is at -0.6 + 0.1 = -0.5, exactly where the bottom of the ball at -0.4 with radius 0.1 lies. Only
// the partners keep a journal, because the ball may be gone when the end is reported.
TEST_P(LeavingEndsContacts, TriggerAndCollisionPartnersHearTheEnd) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto zone = scene.Object("zone");
    AddBox(zone, {2, 2, 2}, true);
    zone.Add<ContactJournal>(Writes(journal, "zone"));
    auto floor = scene.Object("floor").Position({0, -0.6f, 0});
    AddBox(floor, {2, 0.2f, 2});
    floor.Add<ContactJournal>(Writes(journal, "floor"));
    auto ball = scene.Object("ball").Position({0, -0.4f, 0});
    AddSphere(ball, 0.1f);
    AddBody(ball, false, true);
    scene.Commit();

    engine.Run(5, kStep);
    // Counting exactly one begin for each partner over five steps shows that a lasting contact is
    // not announced again.
    ASSERT_EQ(Count(journal, "zone trigger-enter ball"), 1);
    ASSERT_EQ(Count(journal, "floor collision-enter ball"), 1);
    journal.clear();
    GetParam().leave(ball.gameObject());
    engine.Run(2, kStep);
    // The exit lines contain the ball's name, which the journal reads from the other collider's
    // object, so that object must still be readable during delivery even in the cases that destroy
    // it.
    EXPECT_EQ(journal, (Journal{"zone trigger-exit ball", "floor collision-exit ball"}));
    journal.clear();
    // Silence afterwards proves that the end is told once and that the ball does not come back as
    // a new contact.
    engine.Run(5, kStep);
    EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingEndsContacts,
    ::testing::Values(LeaveCase{"DisableCollider",
                                [](GameObject& b) {
                                    b.GetComponent<engine::Collider>()->SetEnabled(false);
                                }},
                      LeaveCase{"SwitchObjectOff", [](GameObject& b) { b.SetActive(false); }},
                      LeaveCase{"DestroyObject", [](GameObject& b) { engine::Object::Destroy(b); }},
                      LeaveCase{"DestroyCollider",
                                [](GameObject& b) {
                                    // Destroys the collider alone; the object and its Rigidbody
                                    // stay, so the contacts must end without help from the body's
                                    // removal.
                                    engine::Object::Destroy(*b.GetComponent<engine::Collider>());
                                }}),
    [](const auto& param) { return std::string(param.param.name); });

// Destroys the other side, then the own object, from inside the notification.
class Destroyer : public engine::Component {
public:
    int enters = 0;
    void OnTriggerEnter(engine::Collider& other) override {
        ++enters;
        engine::Object::Destroy(other.gameObject());
        engine::Object::Destroy(gameObject());
    }
};

TEST(Triggers, HandlersMayDestroyBothSidesWhileTheStepIsDelivered) {
    Engine engine;
    SceneBatch scene(engine);
    auto zone = scene.Object("zone");
    AddBox(zone, {1, 1, 1}, true);
    auto& zoneSide = zone.Add<Destroyer>();
    auto ball = scene.Object("ball");
    AddSphere(ball, 0.1f);
    AddBody(ball, false);
    auto& ballSide = ball.Add<Destroyer>();
    scene.Commit();
    // The plain references zoneSide and ballSide must not be used after the tick, since their
    // components are destroyed by then. The Refs are taken beforehand because they can be tested
    // for a target that has gone.
    engine::Ref<Destroyer> zoneRef(zoneSide), ballRef(ballSide);

    engine.Tick(kStep);
    EXPECT_FALSE(zoneRef);
    EXPECT_FALSE(ballRef);
    // More steps with no bodies or colliders left show that the engine carries on after its
    // physics objects are gone.
    engine.Run(3, kStep);
    EXPECT_EQ(engine::PhysicsWorld::Current(),
              nullptr);  // the last physics component took it along
}

// Both moves go through the transform, not through MovePosition, so the physics side has to pick
// up the new pose by itself. At x = 5 the 1 m zone is far from the 0.2 box, which gives a silent
// start to compare with.
TEST(Moves, DirectTransformMovesReachStaticAndKinematicColliders) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto held = scene.Object("held");
    AddBox(held, {0.2f, 0.2f, 0.2f});
    AddBody(held, true);
    held.Add<ContactJournal>(Writes(journal, "held"));
    auto zone = scene.Object("zone").Position({5, 0, 0});
    AddBox(zone, {1, 1, 1}, true);
    scene.Commit();

    engine.Run(3, kStep);
    EXPECT_TRUE(journal.empty());
    zone.transform().SetPosition({0, 0, 0});  // a static trigger moved onto a kinematic body
    engine.Run(2, kStep);
    EXPECT_EQ(journal, (Journal{"held trigger-enter zone"}));
    held.transform().SetPosition({0, 5, 0});  // and the kinematic body moved away by its transform
    engine.Run(2, kStep);
    EXPECT_EQ(journal, (Journal{"held trigger-enter zone", "held trigger-exit zone"}));
}

TEST(Moves, DynamicPoseIsWrittenBackAndKinematicMovesCarryVelocity) {
    Engine engine;
    SceneBatch scene(engine);
    auto falling = scene.Object("falling").Position({0, 10, 0});
    AddSphere(falling, 0.1f);
    AddBody(falling, false, true);
    auto carried = scene.Object("carried");
    AddSphere(carried, 0.1f);
    auto& kin = AddBody(carried, true);
    scene.Commit();

    // Covering 0.09 m in one step of 1/90 s means a speed of 0.09 * 90 = 8.1 m/s, which the body
    // must report although nobody set a velocity.
    kin.MovePosition({0.09f, 0, 0});
    engine.Tick(kStep);
    EXPECT_LT(falling.transform().position().y, 10.0f);
    EXPECT_NEAR(carried.transform().position().x, 0.09f, 1e-5f);
    EXPECT_NEAR(kin.velocity().x, 0.09f * 90.0f, 1e-2f);
    engine.Tick(kStep);  // no move asked: it stays and stops
    EXPECT_NEAR(carried.transform().position().x, 0.09f, 1e-5f);
    EXPECT_NEAR(kin.velocity().x, 0.0f, 1e-4f);
}

TEST(Moves, ReparentingUnderABodyMakesTheColliderPartOfIt) {
    Engine engine;
    SceneBatch scene(engine);
    auto body = scene.Object("body");
    AddBody(body, false, true);
    AddBox(body, {0.2f, 0.2f, 0.2f});
    auto lid = scene.Object("lid").Position({0, 0.2f, 0});
    auto& lidBox = AddBox(lid, {0.2f, 0.05f, 0.2f});
    scene.Commit();
    engine.Tick(kStep);
    EXPECT_EQ(lidBox.attachedRigidbody(), nullptr);
    lid.transform().SetParent(&body.transform());
    // Measured after SetParent, so only drift during the following steps counts. The body has
    // already fallen for one step while the lid stood still, so the starting gap of 0.2 would be
    // the wrong reference.
    const float offset = lid.transform().position().y - body.transform().position().y;
    engine.Run(10, kStep);
    EXPECT_EQ(lidBox.attachedRigidbody(), body.gameObject().GetComponent<engine::Rigidbody>());
    EXPECT_LT(lid.transform().position().y, 0.2f);  // falls with the body
    EXPECT_NEAR(lid.transform().position().y - body.transform().position().y, offset, 1e-4f);
}

TEST(IgnoreCollision, SwitchingItOffLetsBodiesPassAndOnAgainStopsThem) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    auto floor =
        scene.Object("floor").Position({0, -10, 0});  // thick, so the ignored box is still inside
    auto& floorBox = AddBox(floor, {20, 20, 20});
    // Box a is the one that ignores the floor. Box b, 1 m to the side and so out of its reach, is
    // the control that shows the floor still stops other bodies.
    auto a = scene.Object("a").Position({0, 0.5f, 0});
    auto& aBox = AddBox(a, {0.2f, 0.2f, 0.2f});
    AddBody(a, false, true);
    a.Add<ContactJournal>(Writes(journal, "a"));
    auto b = scene.Object("b").Position({1, 0.5f, 0});
    AddBox(b, {0.2f, 0.2f, 0.2f});
    AddBody(b, false, true);
    scene.Commit();

    engine::Physics::IgnoreCollision(aBox, floorBox);
    // The arguments are swapped on purpose: the ignored pair has no order.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(floorBox, aBox));
    engine.Run(90, kStep);
    EXPECT_LT(a.transform().position().y, -1.0f);          // fell into the floor
    EXPECT_NEAR(b.transform().position().y, 0.1f, 0.01f);  // rests on it
    EXPECT_TRUE(journal.empty());

    // Passing false lifts the ignore. Box a is deep inside the floor by now, so the overlap has to
    // be reported as a new collision without the box leaving first.
    engine::Physics::IgnoreCollision(aBox, floorBox, false);
    engine.Run(2, kStep);
    EXPECT_EQ(journal, (Journal{"a collision-enter floor"}));
}

// Applies its force anew in each FixedUpdate, and must sit on an object that has a Rigidbody.
class Pusher : public engine::Component {
public:
    glm::vec3 force{0.0f};
    void FixedUpdate() override { GetComponent<engine::Rigidbody>()->AddForce(force); }
};

TEST(Forces, AContinuousForceChangesVelocityByStepOverMass) {
    Engine engine;
    SceneBatch scene(engine);
    auto go = scene.Object("sled");
    AddSphere(go, 0.1f);
    auto& rb = AddBody(go, false);
    rb.SetMass(2.0f);
    go.Add<Pusher>().force = {4, 0, 0};
    scene.Commit();
    engine.Run(9, kStep);
    // Nine steps give 9 * 4 / 90 / 2 = 0.2 m/s. A force that piled up from step to step instead of
    // lasting for one would give 1 + 2 + ... + 9 = 45 portions, or 1.0 m/s.
    EXPECT_NEAR(rb.velocity().x, 9 * 4.0f * kStep / 2.0f, 1e-4f);
}

TEST(FixedStep, DefaultsToTheHeadsetRateAndIsASetting) {
    struct Case {
        float step;
        // Steps in one second at this rate; it only labels a failure message.
        int frames;
    };
    for (const Case c : {Case{1.0f / 90.0f, 90}, Case{1.0f / 72.0f, 72}, Case{1.0f / 45.0f, 45}}) {
        Engine engine;
        EXPECT_FLOAT_EQ(engine.clock().fixedDeltaTime, 1.0f / 90.0f);
        engine.SetFixedDeltaTime(c.step);
        SceneBatch scene(engine);
        auto go = scene.Object("drifter");
        AddSphere(go, 0.1f);
        auto& rb = AddBody(go, false);
        rb.SetVelocity({1, 0, 0});
        scene.Commit();
        // One tick as long as the fixed step must make exactly one step. At 1 m/s and 1/72 s that
        // is 0.0139 m, whereas a step left at 1/90 s would give 0.0111 m.
        engine.Tick(c.step);
        EXPECT_NEAR(go.transform().position().x, c.step, 1e-5f) << c.frames;
    }
}

// The same scene stepped twice gives the same poses and the same notifications.
std::string RunPile() {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    Floor(scene).Add<ContactJournal>(Writes(journal, "floor"));
    auto zone = scene.Object("zone").Position({0, 0.5f, 0});
    AddBox(zone, {1, 1, 1}, true);
    zone.Add<ContactJournal>(Writes(journal, "zone"));
    std::vector<engine::Transform*> boxes;
    // Boxes start 0.25 apart in height, leaving gaps of 0.05, and are shifted sideways so that the
    // pile topples unevenly. Box 5, for example, starts at x 0.05 * 2 = 0.10, y 0.5 + 1.25 = 1.75
    // and z 0.03 * 1 = 0.03. The offsets and spins come from the index alone, so both runs get
    // equal input.
    for (int i = 0; i < 12; ++i) {
        auto box =
            scene.Object("box" + std::to_string(i))
                .Position({0.05f * static_cast<float>(i % 3), 0.5f + 0.25f * static_cast<float>(i),
                           0.03f * static_cast<float>(i % 4)});
        AddBox(box, {0.2f, 0.2f, 0.2f});
        AddBody(box, false, true).SetAngularVelocity({0.1f * static_cast<float>(i), 0, 0});
        boxes.push_back(&box.transform());
    }
    scene.Commit();
    // Positions are written with the stream's default six significant digits, and that text is
    // what the two runs are compared by.
    std::ostringstream out;
    for (int f = 0; f < 120; ++f) {
        engine.Tick(kStep);
        for (engine::Transform* b : boxes) {
            const glm::vec3 p = b->position();
            out << p.x << ',' << p.y << ',' << p.z << ';';
        }
    }
    for (const auto& line : journal) out << line << '\n';
    return out.str();
}

TEST(Determinism, TheSameInputsAndStepsGiveTheSameRun) {
    const std::string first = RunPile();
    EXPECT_EQ(first, RunPile());
    // Guards against two runs that agree because nothing was reported: box0 starts at y 0.5, in
    // the middle of the zone, so its line must be there.
    EXPECT_NE(first.find("zone trigger-enter box0"), std::string::npos);
}

TEST(Sleeping, ATriggerMovedOntoARestingBodyIsStillReported) {
    Journal journal;
    Engine engine;
    SceneBatch scene(engine);
    Floor(scene);
    auto box = scene.Object("box").Position({0, 0.1f, 0});
    AddBox(box, {0.2f, 0.2f, 0.2f});
    auto& rb = AddBody(box, false, true);
    auto zone = scene.Object("zone").Position({5, 0, 0});
    AddBox(zone, {1, 1, 1}, true);
    zone.Add<ContactJournal>(Writes(journal, "zone"));
    scene.Commit();
    // The box starts exactly at rest height and gets up to 600 steps, about 6.7 s, to fall asleep.
    // Without the assertion below, an awake box would pass and leave the sleeping case untested.
    for (int i = 0; i < 600 && !rb.IsSleeping(); ++i) engine.Tick(kStep);
    ASSERT_TRUE(rb.IsSleeping());
    zone.transform().SetPosition({0, 0.2f, 0});
    engine.Run(2, kStep);
    // The moved zone spans y -0.3 to 0.7 and so overlaps the floor as well, but neither of those
    // has a body, and the exact comparison allows no line for them.
    EXPECT_EQ(journal, (Journal{"zone trigger-enter box"}));
}

TEST(Kinematic, VelocitySetWhileKinematicTakesEffectWhenReleased) {
    Engine engine;
    SceneBatch scene(engine);
    auto go = scene.Object("thrown");
    AddSphere(go, 0.1f);
    auto& rb = AddBody(go, true);
    scene.Commit();
    engine.Run(2, kStep);
    // The velocity is set before the release and must survive it: 9 steps at 2 m/s cover 2 * 9 /
    // 90 = 0.2 m.
    rb.SetVelocity({2, 0, 0});
    rb.SetKinematic(false);
    engine.Run(9, kStep);
    EXPECT_NEAR(go.transform().position().x, 2.0f * 9 * kStep, 1e-3f);
    rb.SetKinematic(true);
    const glm::vec3 held = go.transform().position();
    engine.Run(9, kStep);
    // Compared without tolerance, since a body made kinematic again must not creep on with its
    // former speed.
    EXPECT_EQ(go.transform().position(), held);
}

TEST(Instantiate, CopiesTheEditorFieldsOfBodiesAndColliders) {
    Engine engine;
    SceneBatch scene(engine);
    auto prefab = scene.Prefab("crate");
    // The values differ between axes, so a field that is swapped or left at its default in the
    // copy shows up.
    auto& box = AddBox(prefab, {0.3f, 0.4f, 0.5f}, true);
    box.SetCenter({0, 0.1f, 0});
    auto& rb = AddBody(prefab, true, false);
    rb.SetMass(3.0f);
    GameObject& copy =
        engine::Object::Instantiate(prefab.gameObject(), {1, 2, 3}, glm::quat(1, 0, 0, 0));
    auto* copyBox = copy.GetComponent<engine::BoxCollider>();
    auto* copyRb = copy.GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(copyBox && copyRb);
    EXPECT_EQ(copyBox->size(), glm::vec3(0.3f, 0.4f, 0.5f));
    EXPECT_EQ(copyBox->center(), glm::vec3(0, 0.1f, 0));
    EXPECT_TRUE(copyBox->isTrigger());
    EXPECT_FLOAT_EQ(copyRb->mass(), 3.0f);
    EXPECT_TRUE(copyRb->isKinematic());
    EXPECT_FALSE(copyRb->useGravity());
    // No step has run, so the body must already know the spawn position from Instantiate.
    EXPECT_EQ(copyRb->position(), glm::vec3(1, 2, 3));
}

struct BoundsCase {
    const char* name;
    // Adds the collider, and may also turn or scale the object, before Commit. The lambdas spell
    // out a reference return type because plain deduction would return the component by value.
    std::function<engine::Collider&(engine::ObjectBuilder&)> make;
    glm::vec3 expectedMin, expectedMax;
    glm::vec3 query, expectedClosest;
};

class ColliderBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(ColliderBounds, WorldBoxAndClosestPoint) {
    Engine engine;
    SceneBatch scene(engine);
    auto go = scene.Object("shape").Position({1, 2, 3});
    const BoundsCase& c = GetParam();
    engine::Collider& col = c.make(go);
    scene.Commit();
    const engine::Bounds b = col.bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], c.expectedMin[i], 1e-4f);
        EXPECT_NEAR(b.max()[i], c.expectedMax[i], 1e-4f);
        // The closest point is the query limited to the box on each axis; a query inside the box,
        // as in BoxInside, comes back unchanged.
        EXPECT_NEAR(col.ClosestPointOnBounds(c.query)[i], c.expectedClosest[i], 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderBounds,
    ::testing::Values(BoundsCase{"Box",
                                 [](engine::ObjectBuilder& g) -> engine::Collider& {
                                     return AddBox(g, {2, 4, 6});
                                 },
                                 {0, 0, 0},
                                 {2, 4, 6},
                                 {5, 1, 3},
                                 {2, 1, 3}},
                      BoundsCase{"BoxInside",
                                 [](engine::ObjectBuilder& g) -> engine::Collider& {
                                     return AddBox(g, {2, 4, 6});
                                 },
                                 {0, 0, 0},
                                 {2, 4, 6},
                                 {1.5f, 1, 2},
                                 {1.5f, 1, 2}},
                      BoundsCase{"BoxTurnedAndScaled",
                                 [](engine::ObjectBuilder& g) -> engine::Collider& {
                                     // Local x runs from 0 to 1, is doubled to 0 to 2, and the
                                     // turn lays it along world y, giving 2 to 4. Local y, from
                                     // -0.5 to 0.5, ends up along world x as 0.5 to 1.5.
                                     g.Rotation(
                                          glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)))
                                         .LocalScale({2, 1, 1});
                                     auto& box = AddBox(g, {1, 1, 1});
                                     box.SetCenter({0.5f, 0, 0});
                                     return box;
                                 },
                                 {0.5f, 2, 2.5f},
                                 {1.5f, 4, 3.5f},
                                 {0, 0, 0},
                                 {0.5f, 2, 2.5f}},
                      BoundsCase{"Sphere",
                                 [](engine::ObjectBuilder& g) -> engine::Collider& {
                                     // A sphere stays round under uneven scale and takes the
                                     // largest axis: 0.5 * 3 = 1.5 in every direction, so x spans
                                     // 1 - 1.5 = -0.5 to 2.5.
                                     g.LocalScale({1, 3, 2});
                                     return AddSphere(g, 0.5f);
                                 },
                                 {-0.5f, 0.5f, 1.5f},
                                 {2.5f, 3.5f, 4.5f},
                                 {1, 10, 3},
                                 {1, 3.5f, 3}}),
    [](const auto& param) { return std::string(param.param.name); });


// The world box is kept between reads; every change that moves or reshapes the collider must
// show in the next read, exactly as a fresh computation gives it.
struct BoundsChange {
    const char* name;
    std::function<void(engine::Transform& parent, engine::Transform& own, engine::BoxCollider&)>
        change;
};

class ColliderBoundsAfterChange : public ::testing::TestWithParam<BoundsChange> {};

TEST_P(ColliderBoundsAfterChange, ReadsAsAFreshComputation) {
    Engine engine;
    SceneBatch scene(engine);
    auto parent = scene.Object("parent").Position({1, 2, 3});
    auto child = parent.Child("child").LocalPosition({0.5f, 0, 0});
    engine::BoxCollider& box = AddBox(child, {1, 2, 3});
    scene.Commit();
    // Reading the box and the closest point before the change matters: it gives the collider
    // something to keep, which the change must then make invalid. No tick runs in between, so the
    // next read alone has to notice.
    const engine::Bounds before = box.worldBounds();
    const glm::vec3 query(10, 10, 10);
    const glm::vec3 closestBefore = box.ClosestPointOnBounds(query);
    GetParam().change(parent.transform(), child.transform(), box);
    const engine::Bounds fresh = box.bounds();
    EXPECT_EQ(box.worldBounds().center, fresh.center);
    EXPECT_EQ(box.worldBounds().extents, fresh.extents);
    EXPECT_EQ(box.ClosestPointOnBounds(query), fresh.ClosestPoint(query));
    // Each change moves the box, so a kept stale box could not pass the checks above.
    EXPECT_TRUE(fresh.center != before.center || fresh.extents != before.extents);
    EXPECT_NE(box.ClosestPointOnBounds(query), closestBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderBoundsAfterChange,
    ::testing::Values(
        BoundsChange{"OwnMove",
                     [](auto&, engine::Transform& own, auto&) { own.SetLocalPosition({2, 0, 0}); }},
        BoundsChange{"ParentMove",
                     [](engine::Transform& parent, auto&, auto&) {
                         parent.SetPosition({-1, 0, 4});
                     }},
        BoundsChange{"ParentTurn",
                     [](engine::Transform& parent, auto&, auto&) {
                         parent.SetRotation(
                             glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
                     }},
        BoundsChange{"ParentScale",
                     [](engine::Transform& parent, auto&, auto&) {
                         // The scale also stretches the child's offset: its centre goes from x 1.5
                         // to 1 + 0.5 * 2 = 2, and the size becomes 2, 4, 6.
                         parent.SetLocalScale({2, 2, 2});
                     }},
        BoundsChange{"Reparent",
                     [](auto&, engine::Transform& own, auto&) { own.SetParent(nullptr, false); }},
        BoundsChange{"Size",
                     [](auto&, auto&, engine::BoxCollider& box) { box.SetSize({4, 4, 4}); }},
        BoundsChange{"Center",
                     [](auto&, auto&, engine::BoxCollider& box) { box.SetCenter({0, 3, 0}); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
