/*
 * Tests how a RespawnPoint copies its template crate: at once, at start, after a delay, into a
 * SnapVolume, and as part of a RespawnPoints group. A Kitchen supplies the engine, the log and the
 * template, and its Point and Volume helpers build most of what a test adds. Tests tick so that
 * the components have started, make their requests, run the clock on and then count Copies. Where
 * the count alone can't tell what happened, they also read the Spawned messages, the parent or the
 * position.
 */
#include "game/world/RespawnPoint.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"
#include "game/world/RespawnPoints.h"
#include "tests/support/SceneObjects.h"

namespace {

using galley_test::AddBody;
using galley_test::AddBox;

constexpr float kRespawnFrame = 0.125f;  // exact in binary, so the delays end on known frames

// A kitchen with a template crate far away and points that copy it.
struct Kitchen {
    Kitchen() {
        engine::SceneBatch scene(engine);
        // Kinematic, so the template and its copies stay where they are put. The lid lets a test
        // see that children are copied too.
        auto crate = scene.Object("crate").Position({20, 0, 0});
        AddBox(crate, {0.1f, 0.1f, 0.1f});
        AddBody(crate, /*kinematic=*/true);
        crate.Child("lid");
        original = &crate.Add<ModularInteract>();
        scene.Commit();
    }

    // Gives the point the kitchen's 30 degree turn, so a copy that kept the template's own
    // rotation would be noticed. With spawnOnStart the copy comes at the next tick, not within
    // this call.
    RespawnPoint& Point(glm::vec3 position, float delay = 0.0f, SnapVolume* volume = nullptr,
                        bool spawnOnStart = false, bool active = true) {
        engine::SceneBatch scene(engine);
        auto go = scene.Object("point").Position(position).Rotation(rotation).Active(active);
        auto& point = go.Add<RespawnPoint>([&](RespawnPoint& p) {
            p.respawnObject = original;
            p.respawnDelay = delay;
            p.snapVolume = volume;
            p.spawnOnStart = spawnOnStart;
        });
        return point;
    }

    // A volume of `capacity` already holding `held` copies; it reacts to no entering crate.
    SnapVolume& Volume(int capacity, int held) {
        engine::SceneBatch scene(engine);
        auto go = scene.Object("shelf").Position({-20, 0, 0});
        AddBox(go, {1, 1, 1}, /*trigger=*/true);
        auto& volume = go.Add<SnapVolume>([&](SnapVolume& v) { v.maxSnappedObjects = capacity; });
        scene.Commit();
        // Snapped by direct call once the shelf is committed, so these places are taken before a
        // point looks for free ones.
        for (int i = 0; i < held; ++i)
            volume.SnapObject(*engine::Object::Instantiate(original->gameObject())
                                   .GetComponent<ModularInteract>());
        return volume;
    }

    // Every crate but the template.
    std::vector<ModularInteract*> Copies() const {
        std::vector<ModularInteract*> copies;
        for (auto* m : engine.FindObjectsOfType<ModularInteract>())
            if (m != original) copies.push_back(m);
        return copies;
    }

    // Has to be declared before log, which is built from its log source and is therefore destroyed
    // first.
    engine::Engine engine;
    engine::LogCapture log{engine.logSource()};
    ModularInteract* original;
    const glm::quat rotation = engine::AngleAxis(30, {0, 1, 0});
};

TEST(RespawnPoint, WithoutAVolumeEveryCallMakesOneFreeCopyAtThePoint) {
    Kitchen k;
    RespawnPoint& point = k.Point({1, 2, 3});
    k.engine.Tick(kRespawnFrame);
    point.RespawnObject();
    point.RespawnObject();  // the first copy still lies there
    const auto copies = k.Copies();
    ASSERT_EQ(copies.size(), 2u);
    for (ModularInteract* copy : copies) {
        const engine::Transform& t = copy->transform();
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_NEAR(glm::distance(t.position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), k.rotation)), 1.0f, 1e-5f);
        EXPECT_EQ(t.childCount(), 1);  // children come along
    }
    EXPECT_EQ(k.log.Count("Spawned"), 2);
}

// For example {3, 1, 2}: three places with one taken leave two copies to make.
struct FillCase {
    int capacity;
    int held;
    int copiesMade;  // by the first call; the second makes none
};

class RespawnIntoAVolume : public testing::TestWithParam<FillCase> {};

TEST_P(RespawnIntoAVolume, FillsTheFreePlacesCountedOnce) {
    const FillCase c = GetParam();
    Kitchen k;
    SnapVolume& volume = k.Volume(c.capacity, c.held);
    RespawnPoint& point = k.Point({1, 2, 3}, 0.0f, &volume);
    k.engine.Tick(kRespawnFrame);
    // The free places must be counted before the first copy is made. With {4, 0, 4}, a loop that
    // read the count again on each pass would see 4, 3 and then 2, and stop after two copies.
    point.RespawnObject();
    // The held crates were copied from the template as well, so they are part of this count.
    EXPECT_EQ(k.Copies().size(), static_cast<std::size_t>(c.held + c.copiesMade));
    ASSERT_EQ(volume.snappedObjects().size(),
              static_cast<std::size_t>(std::max(c.capacity, c.held)));
    for (const auto& snapped : volume.snappedObjects())
        EXPECT_EQ(snapped->transform().parent(), &volume.transform());
    point.RespawnObject();
    EXPECT_EQ(k.Copies().size(), static_cast<std::size_t>(c.held + c.copiesMade));
    // One message per call, however many copies it made: {4, 0, 4} also ends at 2.
    EXPECT_EQ(k.log.Count("Spawned"), 2);  // a full volume still says so
}

INSTANTIATE_TEST_SUITE_P(Capacities, RespawnIntoAVolume,
                         testing::Values(FillCase{3, 1, 2}, FillCase{1, 0, 1}, FillCase{2, 2, 0},
                                         FillCase{4, 0, 4}));

TEST(RespawnPoint, SpawnOnStartCopiesBeforeTheFirstFrame) {
    Kitchen k;
    k.Point({0, 0, 0}, 0.0f, nullptr, /*spawnOnStart=*/true);
    // Start has not run yet; it comes with the first tick.
    EXPECT_TRUE(k.Copies().empty());
    k.engine.Tick(kRespawnFrame);
    EXPECT_EQ(k.Copies().size(), 1u);
}

// Requests run side by side and do not replace one another. The one made at 0 s is due at 1.0 s
// and the two made at 0.5 s are due at 1.5 s, so the counts are 1 and then 3.
TEST(RespawnPoint, EveryDelayedRespawnComesDueOnItsOwn) {
    Kitchen k;
    RespawnPoint& point = k.Point({0, 0, 0}, 1.0f);
    k.engine.Tick(kRespawnFrame);
    point.RespawnWithDelay();
    k.engine.RunFor(0.5f, kRespawnFrame);
    point.RespawnWithDelay();
    point.RespawnWithDelay();
    k.engine.RunFor(0.5f, kRespawnFrame);
    EXPECT_EQ(k.Copies().size(), 1u);
    k.engine.RunFor(0.5f, kRespawnFrame);
    EXPECT_EQ(k.Copies().size(), 3u);
}

TEST(RespawnPoint, AbortCancelsEveryPendingRespawnOfThisPointOnly) {
    Kitchen k;
    RespawnPoint& point = k.Point({0, 0, 0}, 1.0f);
    RespawnPoint& other = k.Point({5, 0, 0}, 1.0f);
    k.engine.Tick(kRespawnFrame);
    for (int i = 0; i < 3; ++i) point.RespawnWithDelay();
    other.RespawnWithDelay();
    k.engine.RunFor(0.5f, kRespawnFrame);
    // Half-way through the delays of both points. The other point's request still falls due at 1.0
    // s, within the run that follows.
    point.AbortRespawn();
    k.engine.RunFor(1.0f, kRespawnFrame);
    const auto copies = k.Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NEAR(copies[0]->transform().position().x, 5.0f, 1e-5f);
}

// A request made while the point is off is dropped, not postponed: the run lasts twice the delay
// and still gives no copy.
TEST(RespawnPoint, ADelayedRespawnOnASwitchedOffPointStartsNothing) {
    Kitchen k;
    RespawnPoint& point = k.Point({0, 0, 0}, 0.5f, nullptr, false, /*active=*/false);
    k.engine.Tick(kRespawnFrame);
    point.RespawnWithDelay();
    point.gameObject().SetActive(true);  // too late for the request above
    k.engine.RunFor(1.0f, kRespawnFrame);
    EXPECT_TRUE(k.Copies().empty());
}

struct GateCase {
    // GoogleTest makes it part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool enableAgain;  // before the delay runs out
    std::size_t copies;
};

class RespawnGate : public testing::TestWithParam<GateCase> {};

// Disabling does not cancel a waiting request; the gate counts at the moment the delay ends. It
// closes at 0.25 s and may open again at 0.5 s. Nothing has come by 0.875 s, and the request falls
// due at 1.0 s, before the last check at 1.125 s.
TEST_P(RespawnGate, IsReadWhenTheDelayedRespawnComesDue) {
    const GateCase c = GetParam();
    Kitchen k;
    RespawnPoint& point = k.Point({0, 0, 0}, 1.0f);
    k.engine.Tick(kRespawnFrame);
    point.RespawnWithDelay();
    k.engine.RunFor(0.25f, kRespawnFrame);
    point.DisableRespawn();
    k.engine.RunFor(0.25f, kRespawnFrame);
    if (c.enableAgain) point.EnableRespawn();
    k.engine.RunFor(0.375f, kRespawnFrame);
    EXPECT_TRUE(k.Copies().empty());
    k.engine.RunFor(0.25f, kRespawnFrame);  // due now
    EXPECT_EQ(k.Copies().size(), c.copies);
    EXPECT_EQ(k.log.Count("Spawned"), static_cast<int>(c.copies));
}

INSTANTIATE_TEST_SUITE_P(Gates, RespawnGate,
                         testing::Values(GateCase{"Disabled", false, 0},
                                         GateCase{"EnabledAgain", true, 1}),
                         [](const testing::TestParamInfo<GateCase>& p) { return p.param.name; });

TEST(RespawnPoints, TheCounterGoesBelowZeroAndEveryFulfilledPromptThereRespawns) {
    Kitchen k;
    RespawnPoint& left = k.Point({1, 0, 0});
    RespawnPoint& off = k.Point({2, 0, 0});
    RespawnPoint& right = k.Point({3, 0, 0});
    engine::SceneBatch scene(k.engine);
    auto& group = scene.Object("group").Add<RespawnPoints>([&](RespawnPoints& g) {
        g._respawnPoints = {left, off, right};
        g.neededPrompts = 2;
    });
    scene.Commit();
    k.engine.Tick(kRespawnFrame);
    off.DisableRespawn();

    struct Step {
        bool fulfil;  // else remove a prompt
        int needed;
        std::size_t copies;
    };
    // Starting from 2, the first prompt leaves 1 and spawns nothing, the second reaches 0 and the
    // two enabled points copy, and the third goes to -1 and they copy again. Removing a prompt
    // raises the counter to 0 without a respawn, although 0 was low enough when a fulfilled prompt
    // led there.
    const std::vector<Step> steps{
        {true, 1, 0}, {true, 0, 2}, {true, -1, 4}, {false, 0, 4}, {true, -1, 6}};
    for (const Step& step : steps) {
        if (step.fulfil)
            group.FulfillPrompt();
        else
            group.RemovePrompt();
        EXPECT_EQ(group.neededPrompts, step.needed);
        EXPECT_EQ(k.Copies().size(), step.copies);
    }
    for (ModularInteract* copy : k.Copies())  // the disabled point made none
        EXPECT_NE(copy->transform().position().x, 2.0f);
}

}  // namespace
