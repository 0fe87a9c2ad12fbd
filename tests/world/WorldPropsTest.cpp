/*
 * Tests six small world components, with a new engine for each test: a door that opens for things
 * entering, a destroyer of what touches it, a constant force, a timed copier, a steady rotation
 * and a parent that lets its children go. The physics tests advance in frames of kStep and read
 * the outcome from the animator, the body or a Ref, which tests false once its object is
 * destroyed. The other tests choose their own frame lengths, because how a component deals with
 * frame time is part of what they check.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/authoring/FieldSetter.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "game/interaction/InteractBaseModule.h"
#include "game/interaction/ModularInteract.h"
#include "game/world/AnimateRotate.h"
#include "game/world/DestroyOnCollision.h"
#include "game/world/Gravity.h"
#include "game/world/RepeatedInstantiate.h"
#include "game/world/TrashDoor.h"
#include "game/world/UnpackChildren.h"
#include "tests/support/SceneObjects.h"

namespace {

using engine::GameObject;
using engine::Ref;
using galley_test::AddBody;
using galley_test::AddBox;

constexpr float kStep = 1.0f / 90.0f;  // the fixed step: one physics step per frame

// Compares axis by axis, so a failure names the coordinate that is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, whichever sign the quaternion has.
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    // The dot product is the cosine of half the angle between the two, so 1e-4 lets through a
    // difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

// ---- TrashDoor ---------------------------------------------------------------------------------

struct Bin {
    // The things start at x = 5, outside the bin, and are kinematic, so they enter or leave just
    // when Move puts them there. The closing tick lets physics take them in at that place before
    // the first move.
    Bin() {
        engine::SceneBatch scene(engine);
        auto bin = scene.Object("bin");
        AddBox(bin, {1, 1, 1}, /*trigger=*/true);
        animator = &bin.Add<engine::Animator>();
        bin.Add<TrashDoor>();
        // The order gives the indices that Move takes: 0 for a, 1 for b and 2 for the wall.
        for (const char* name : {"a", "b", "wall"}) {
            auto thing = scene.Object(name).Position({5, 0, 0});
            if (std::string(name) == "wall") thing.Tag("Environment");
            AddBox(thing, {0.1f, 0.1f, 0.1f});
            AddBody(thing, /*kinematic=*/true);
            things.push_back(&thing.gameObject());
        }
        scene.Commit();
        engine.Tick(kStep);
    }
    // Teleports one thing and ticks once, so the bin's trigger has reported the entry or exit
    // before the caller reads open(). Inside, the things lie at x = 0, 0.1 and 0.2, not all on one
    // spot.
    void Move(int thing, bool inside) {
        things[static_cast<std::size_t>(thing)]->transform().SetPosition(
            inside ? glm::vec3(0.1f * static_cast<float>(thing), 0, 0) : glm::vec3(5, 0, 0));
        engine.Tick(kStep);
    }
    // The door's state is read through this animator flag, so its name has to match the one
    // TrashDoor sets.
    bool open() const { return animator->GetBool("DoorOpen"); }

    engine::Engine engine;
    engine::Animator* animator;
    std::vector<GameObject*> things;  // a, b, the environment-tagged wall
};

// The door goes by the latest event and not by a count of what is inside: when a leaves, it closes
// with b still there.
TEST(TrashDoor, TheFirstThingLeavingClosesTheDoorAlthoughAnotherIsInside) {
    Bin bin;
    bin.Move(0, true);
    EXPECT_TRUE(bin.open());
    bin.Move(1, true);
    bin.Move(0, false);
    EXPECT_FALSE(bin.open());
}

// The tag matters on entry but not on exit, so the wall leaving shuts the door while a is still
// inside.
TEST(TrashDoor, TheEnvironmentDoesNotOpenTheDoorButClosesItWhenLeaving) {
    Bin bin;
    bin.Move(2, true);
    EXPECT_FALSE(bin.open());
    bin.Move(0, true);
    ASSERT_TRUE(bin.open());
    bin.Move(2, false);
    EXPECT_FALSE(bin.open());
}

// ---- DestroyOnCollision ------------------------------------------------------------------------

// A module, so the tests can see that an undestructable object keeps its modules.
class PropMarker : public InteractBaseModule {};

struct Shredder {
    // The destroying side: a solid slab, or a trigger volume carried by a kinematic body.
    explicit Shredder(bool trigger) {
        engine::SceneBatch scene(engine);
        auto slab = scene.Object("shredder").Position({5, 0, 0});
        AddBox(slab, {2, 0.2f, 2}, trigger);
        if (trigger) AddBody(slab, /*kinematic=*/true);
        slab.Add<DestroyOnCollision>();
        scene.Commit();
    }

    // A falling thing above the slab: a body whose collider sits on a child, another child
    // without a collider, and optionally a tag and an undestructable ModularInteract.
    GameObject& Drop(const std::string& tag, bool undestructable) {
        engine::SceneBatch scene(engine);
        auto thing = scene.Object("thing").Position({5, 0.4f, 0}).Tag(tag);
        auto& body = AddBody(thing, /*kinematic=*/false);
        // A ball spinning about the contact normal meets no friction, so a solid touch keeps it.
        galley_test::AddSphere(thing.Child("shell"), 0.1f);
        // The tests find the children by index, so shell has to stay child 0 and label child 1.
        thing.Child("label");
        if (undestructable) {
            thing.Add<ModularInteract>([](ModularInteract& m) { m.undestructable = true; });
            thing.Add<PropMarker>();
        }
        scene.Commit();
        // At 3 units a second the 0.4 down to the slab's centre takes about 0.13 s, so the touch
        // falls well within the 0.5 s the tests allow.
        body.SetVelocity({0, -3, 0});
        body.SetAngularVelocity({0, 2, 0});
        return thing.gameObject();
    }

    engine::Engine engine;
};

class DestroyOnCollisionBothWays : public testing::TestWithParam<bool> {};

// The collider that touches belongs to shell, yet the object carrying the body is what goes, and
// label goes with it. The refs are taken before the run, since the children can't be looked up
// through a destroyed parent.
TEST_P(DestroyOnCollisionBothWays, TheBodysWholeObjectGoesWhenItsChildColliderTouches) {
    Shredder shredder(GetParam());
    GameObject& thing = shredder.Drop("Untagged", false);
    const Ref<GameObject> whole(thing);
    const Ref<GameObject> shell(thing.transform().GetChild(0).gameObject());
    const Ref<GameObject> label(thing.transform().GetChild(1).gameObject());
    shredder.engine.RunFor(0.5f, kStep);
    EXPECT_FALSE(whole);
    EXPECT_FALSE(shell);
    EXPECT_FALSE(label);
}

// The Environment tag spares an object from the solid slab and from the trigger volume alike.
TEST_P(DestroyOnCollisionBothWays, TheEnvironmentStays) {
    Shredder shredder(GetParam());
    const Ref<GameObject> wall(shredder.Drop("Environment", false));
    shredder.engine.RunFor(0.5f, kStep);
    EXPECT_TRUE(wall);
}

TEST_P(DestroyOnCollisionBothWays, AnUndestructableObjectIsPutBackAtRestKeepingItsSpin) {
    Shredder shredder(GetParam());
    engine::LogCapture log(shredder.engine.logSource());
    GameObject& thing = shredder.Drop("Untagged", true);
    auto* body = thing.GetComponent<engine::Rigidbody>();
    // Stops in the frame that reports the touch, after at most 45 frames or 0.5 s, so position and
    // velocity are read before later steps can change them. If no touch comes, the count below
    // ends the test.
    for (int frame = 0; frame < 45 && !log.Contains("Undestructable"); ++frame)
        shredder.engine.Tick(kStep);
    ASSERT_EQ(log.Count("Undestructable"), 1);
    ExpectNear(body->position(), {0, 1, 0}, 1e-5f);
    ExpectNear(body->velocity(), {0, 0, 0}, 1e-5f);
    // Being put back clears the velocity but not the spin; the tolerance leaves room for a small
    // loss on the way.
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 0.05f);
    shredder.engine.Tick(kStep);  // past the end of frame: nothing was destroyed
    EXPECT_EQ(thing.transform().childCount(), 2);
    EXPECT_NE(thing.GetComponent<PropMarker>(), nullptr);
    EXPECT_NE(thing.GetComponent<ModularInteract>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SurfaceAndVolume, DestroyOnCollisionBothWays, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Trigger" : "Solid";
                         });

// The target is found through the body its collider belongs to. The post overlaps the volume from
// the start but has no body, so it stays.
TEST(DestroyOnCollision, AColliderWithoutABodyIsLeftAlone) {
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    auto volume = scene.Object("shredder");
    AddBox(volume, {1, 1, 1}, /*trigger=*/true);
    AddBody(volume, /*kinematic=*/true);
    volume.Add<DestroyOnCollision>();
    auto post = scene.Object("post").Position({0.2f, 0, 0});
    AddBox(post, {0.1f, 2, 0.1f});
    const Ref<GameObject> stays(post.gameObject());
    scene.Commit();
    engine.RunFor(0.2f, kStep);
    EXPECT_TRUE(stays);
}

// ---- Gravity -----------------------------------------------------------------------------------

struct ForceCase {
    float mass;
    glm::vec3 force;
    glm::vec3 velocityAfterOneSecond;  // force / mass
};

class GravityForce : public testing::TestWithParam<ForceCase> {};

// Ninety steps, each adding force / mass / 90, sum to the quotient: {0, 4, 0} on a mass of 2 gives
// {0, 2, 0} after one second.
TEST_P(GravityForce, IsAForceDividedByTheMassAtEveryStep) {
    const ForceCase c = GetParam();
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    auto thing = scene.Object("balloon");
    AddBox(thing, {0.1f, 0.1f, 0.1f});
    auto& body = AddBody(thing, /*kinematic=*/false);
    body.SetMass(c.mass);
    // The field is set through its name as a string, so renaming it in Gravity means changing this
    // line too.
    thing.Add<Gravity>([&](Gravity& g) { engine::SetField(g, "gravity", c.force); });
    scene.Commit();
    engine.RunFor(1.0f, kStep);
    // The tolerance is about one step's worth: 4 / 90 = 0.044 in the first case.
    ExpectNear(body.velocity(), c.velocityAfterOneSecond, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Masses, GravityForce,
                         testing::Values(ForceCase{1.0f, {0, 4, 0}, {0, 4, 0}},
                                         ForceCase{2.0f, {0, 4, 0}, {0, 2, 0}},
                                         ForceCase{0.5f, {1, 0, -1}, {2, 0, -2}}));

// ---- RepeatedInstantiate -----------------------------------------------------------------------

// Notes the game time each copy of its object is made at.
class BirthTime : public engine::Component {
public:
    // Static, because the test has no handle on a copy before it exists. While the two pointers
    // are null, Awake records nothing.
    static inline std::vector<double>* births = nullptr;
    static inline std::vector<GameObject*>* copies = nullptr;
    void Awake() override {
        if (births) births->push_back(engine::Time::timeAsDouble());
        if (copies) copies->push_back(&gameObject());
    }
};

// The timer restarts from the full period after a copy. With 2 s in frames of 0.25 s the first
// copy comes at 2.25 s and the next at 4.5 s; carrying the 0.25 s of overshoot over would bring it
// at 4.25 s. A period of 0 gives a copy on each frame.
struct CopyCase {
    float period;
    float frame;
    float duration;
    std::vector<double> copyTimes;
};

class RepeatedInstantiatePeriod : public testing::TestWithParam<CopyCase> {};

TEST_P(RepeatedInstantiatePeriod, CopiesOncePerPeriodDroppingTheOvershoot) {
    const CopyCase c = GetParam();
    std::vector<double> births;
    std::vector<GameObject*> copies;
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    auto original = scene.Object("crate").Position({9, 9, 9});
    original.Add<BirthTime>();
    auto place =
        scene.Object("chute").Position({1, 2, 3}).Rotation(engine::AngleAxis(90, {0, 0, 1}));
    scene.Object("copier").Add<RepeatedInstantiate>([&](RepeatedInstantiate& r) {
        r.templateObject = original.gameObject();
        r.position = place.transform();
        r.time = c.period;
    });
    scene.Commit();
    // Set after the commit, so the original's own Awake is not noted, and cleared after the run,
    // because the vectors are locals of this test.
    BirthTime::births = &births;
    BirthTime::copies = &copies;
    engine.RunFor(c.duration, c.frame);
    BirthTime::births = nullptr;
    BirthTime::copies = nullptr;
    ASSERT_EQ(births.size(), c.copyTimes.size());
    for (std::size_t i = 0; i < births.size(); ++i) EXPECT_NEAR(births[i], c.copyTimes[i], 1e-6);
    // The pose has to come from the chute at (1, 2, 3), not from the crate at (9, 9, 9).
    for (GameObject* copy : copies) {
        EXPECT_EQ(copy->transform().parent(), nullptr);
        ExpectNear(copy->transform().position(), {1, 2, 3}, 1e-5f);
        ExpectSameRotation(copy->transform().rotation(), engine::AngleAxis(90, {0, 0, 1}));
    }
}

// With a frame of 0.25 s a period of 2 s runs out (strictly below zero) on the ninth frame.
INSTANTIATE_TEST_SUITE_P(Periods, RepeatedInstantiatePeriod,
                         testing::Values(CopyCase{2.0f, 0.25f, 7.0f, {2.25, 4.5, 6.75}},
                                         CopyCase{2.0f, 0.5f, 7.0f, {2.5, 5.0}},
                                         CopyCase{0.0f, 0.25f, 1.0f, {0.25, 0.5, 0.75, 1.0}}));

// ---- AnimateRotate -----------------------------------------------------------------------------

class AnimateRotateFrameRate : public testing::TestWithParam<float> {};

// One second must give 90 degrees at whatever frame rate: 4 turns of 22.5 degrees or 10 turns of
// 9.
TEST_P(AnimateRotateFrameRate, AQuarterTurnPerSecondAboutItsOwnAxis) {
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    const glm::quat tilted = engine::AngleAxis(90, {1, 0, 0});  // its own y is the world's z
    auto wheel = scene.Object("wheel").Rotation(tilted);
    wheel.Add<AnimateRotate>([](AnimateRotate& a) { a.rotation = {0, 90, 0}; });
    scene.Commit();
    engine.Tick(0.0f);  // Start, no time
    const float frame = GetParam();
    // Rounded, not cut off: 1 divided by the float nearest 1/72 may land just under 72, and a lost
    // frame would leave the turn short.
    const int frames = static_cast<int>(std::lround(1.0f / frame));
    for (int i = 0; i < frames; ++i) engine.Tick(frame);
    // Multiplying on the right turns about the wheel's own y. That carries its x axis to the
    // world's y, while a turn about the world's y would have kept it in the xz plane, so the two
    // can't be confused.
    const glm::quat expected = tilted * engine::AngleAxis(90, {0, 1, 0});
    ExpectSameRotation(wheel.transform().rotation(), expected);
    ExpectNear(wheel.transform().rotation() * glm::vec3(1, 0, 0), {0, 1, 0}, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AnimateRotateFrameRate,
                         testing::Values(1.0f / 4, 1.0f / 10, 1.0f / 72, 1.0f / 120));

// ---- UnpackChildren ----------------------------------------------------------------------------

TEST(UnpackChildren, AfterTheDelayTheChildrenStayWhereTheyWereAndTheParentGoes) {
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    auto box = scene.Object("box").Position({1, 2, 3}).Rotation(engine::AngleAxis(45, {0, 1, 0}));
    box.Add<UnpackChildren>([](UnpackChildren& u) { u.delay = 0.5f; });
    std::vector<GameObject*> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(&box.Child("item" + std::to_string(i))
                                .LocalPosition({0.1f * static_cast<float>(i + 1), 0, 0.2f})
                                .gameObject());
    const Ref<GameObject> parent(box.gameObject());
    scene.Commit();
    std::vector<glm::vec3> where;
    // World positions, noted while the box still exists. A detach that kept the local values
    // instead would make item0 jump to (0.1, 0, 0.2).
    for (GameObject* child : children) where.push_back(child->transform().position());
    // Three frames, 0.375 s, stay short of the 0.5 s delay; the two further down reach 0.625 s and
    // pass it.
    engine.RunFor(0.375f, 0.125f);
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->transform().childCount(), 3);
    engine.RunFor(0.25f, 0.125f);
    EXPECT_FALSE(parent);
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->transform().parent(), nullptr);
        ExpectNear(children[i]->transform().position(), where[i], 1e-5f);
        // The children have no turn of their own, so the box's 45 degrees must have been handed on
        // to them.
        ExpectSameRotation(children[i]->transform().rotation(), engine::AngleAxis(45, {0, 1, 0}));
    }
}

}  // namespace
