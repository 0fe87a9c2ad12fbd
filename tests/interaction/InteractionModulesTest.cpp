// The small modules and the highlight variants, driven by hands on the simulated input.
#include "game/interaction/InteractEvents.h"

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/interaction/HandButton.h"
#include "game/interaction/HighlightGrabbable.h"
#include "game/interaction/HighlightOnHighlightModule.h"
#include "game/interaction/OutlineGrabbable.h"
#include "game/interaction/VibrateOnGrabModule.h"
#include "tests/interaction/InteractionTestScene.h"

using namespace interaction_test;
using engine::XRController;
using Journal = std::vector<std::string>;

namespace {

// The journal and the counters come from a base that is declared ahead of the engine, so listeners
// registered by these tests still have something to write to while the engine is torn down.
class Modules : public HandsTest {
protected:
    // Each call makes a new material, so a test may write to the shared material of one object
    // without changing another. The builder is taken by value and still adds to the same object.
    static engine::MeshRenderer& AddRenderer(engine::ObjectBuilder go) {
        return go.Add<engine::MeshRenderer>([](engine::MeshRenderer& r) {
            r.SetSharedMaterial(std::make_shared<engine::Material>("shared"));
        });
    }
};

}  // namespace

// Two full grab and release rounds tell the lists apart. Round one gives four entries, with each
// first list raised before its regular one; round two gives just "grab" and "release".
TEST_F(Modules, InteractEventsRaisesTheFirstListsOnce) {
    MakeHand(engine, *rig.right, "hand", kRight);
    // The null journal silences the HookJournal that MakeFood adds, since its Note returns early
    // without one. The fixture's journal then holds only what the listeners below write.
    ModularInteract& food =
        MakeFood<InteractEvents>(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& events = *food.GetComponent<InteractEvents>();
    events.onFirstGrab.AddListener([&] { journal.push_back("firstGrab"); });
    events.onGrab.AddListener([&] { journal.push_back("grab"); });
    events.onFirstRelease.AddListener([&] { journal.push_back("firstRelease"); });
    events.onRelease.AddListener([&] { journal.push_back("release"); });
    // The anchors take the controller pose late in a frame, so the physics sees the hand in the
    // frame after that. Gripping sooner could find nothing in the grab volume.
    engine.Run(2, kStep);
    for (int round = 0; round < 2; ++round) {
        Grip(kRight, 1.0f);
        Grip(kRight, 0.0f);
        engine.Run(2, kStep);
    }
    EXPECT_EQ(journal,
              (Journal{"firstGrab", "grab", "firstRelease", "release", "grab", "release"}));
}

// No hand exists here, so both release lists are raised without any grab before them. Listeners
// therefore can't assume that a release follows a grab.
TEST_F(Modules, DisablingANeverReleasedObjectRaisesTheFirstReleaseList) {
    ModularInteract& food =
        MakeFood<InteractEvents>(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& events = *food.GetComponent<InteractEvents>();
    events.onFirstRelease.AddListener([&] { journal.push_back("firstRelease"); });
    events.onRelease.AddListener([&] { journal.push_back("release"); });
    engine.Tick(kStep);
    // The lists are raised inside this call: no frame runs between it and the check.
    food.gameObject().SetActive(false);
    EXPECT_EQ(journal, (Journal{"firstRelease", "release"}));
}

// The food is made dynamic and turns kinematic from within its own grab event. The release then
// puts back the changed value, not the one the body was made with, so the body ends up kinematic.
TEST_F(Modules, SetKinematicChangesWhatLaterReleasesRestore) {
    MakeHand(engine, *rig.right, "hand", kRight);
    ModularInteract& food =
        MakeFood<InteractEvents>(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& events = *food.GetComponent<InteractEvents>();
    events.onGrab.AddListener(events, [](InteractEvents& e) { e.SetKinematic(true); });
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    Grip(kRight, 0.0f);
    EXPECT_TRUE(food.grabbedKinematic());
    EXPECT_TRUE(food.GetComponent<engine::Rigidbody>()->isKinematic());
}

// The second grab has to stop the first hand and start a full new run on the other one. A run
// lasts longer than 15 frames and is over by 21, counting the frame of the grab itself.
TEST_F(Modules, VibrationIsStoppedByAnEarlyReleaseAndRestartedOnTheOtherHand) {
    MakeHand(engine, *rig.right, "right", kRight);
    MakeHand(engine, *rig.left, "left", kLeft);
    // Puts the left hand 0.1 from the food, well inside its 0.3 reach, so that it can take the
    // food while the right hand still holds it.
    input.SetPose(kLeft, {0.2f, 0, 0});
    ModularInteract& food =
        MakeFood<VibrateOnGrabModule>(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    auto& vibrate = *food.GetComponent<VibrateOnGrabModule>();
    engine.Run(3, kStep);

    Grip(kRight, 1.0f);
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.8f);
    EXPECT_EQ(input.vibration(kRight).frequency, 0.8f);
    engine.Run(9, kStep);  // 0.1 s: still vibrating
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.8f);

    Grip(kLeft, 1.0f);  // takes it over: the right hand releases first
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.0f);
    EXPECT_EQ(input.vibration(kLeft).amplitude, 0.8f);
    EXPECT_EQ(vibrate.activeController(), kLeft);
    // By now 24 frames, about 0.267 s, have passed since the right hand's grab. A timer carried
    // over from that grab would have run out already, so a live vibration here proves that the
    // takeover restarted it.
    engine.Run(14, kStep);  // 0.156 s: the full duration runs again on the new hand
    EXPECT_EQ(input.vibration(kLeft).amplitude, 0.8f);
    engine.Run(6, kStep);
    EXPECT_EQ(input.vibration(kLeft).amplitude, 0.0f);
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.0f);
}

TEST_F(Modules, ReleaseBeforeTheEndStopsTheVibrationAtOnce) {
    MakeHand(engine, *rig.right, "right", kRight);
    MakeFood<VibrateOnGrabModule>(engine, "food", {0.1f, 0, 0}, nullptr, nullptr, false);
    engine.Run(2, kStep);
    Grip(kRight, 1.0f);
    Grip(kRight, 0.0f);
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.0f);
    // Taken after the release, so the count already includes the call that stopped the vibration.
    // The 30 frames that follow last 0.333 s, longer than a whole run, so a sequence left pending
    // would show up as an extra call.
    const std::size_t calls = input.vibrationCalls().size();
    engine.Run(30, kStep);
    EXPECT_EQ(input.vibrationCalls().size(), calls) << "the stopped sequence does not come back";
}

TEST_F(Modules, HighlightModuleSwitchesTheMaterialFlagOfItsOwnInstance) {
    MakeHand(engine, *rig.right, "hand", kRight);
    engine::MeshRenderer* added = nullptr;
    // The food starts 3 away, far outside the 0.3 reach, so the highlight has to come from the
    // later move and can't be there from the start.
    ModularInteract& food = MakeFood(engine, "food", {3, 0, 0}, nullptr, nullptr, false, false,
                                     [&](engine::ObjectBuilder& go) {
                                         // MakeFood returns just the ModularInteract, so the
                                         // renderer is carried out of the callback through this
                                         // pointer.
                                         added = &AddRenderer(go);
                                         go.Add<HighlightOnHighlightModule>();
                                     });
    auto& renderer = *added;
    // Fetched before the first frame, so that the check below looks at the authored material
    // whatever the renderer draws with later.
    const auto shared = renderer.sharedMaterial();
    engine.Run(2, kStep);
    food.transform().SetPosition({0.1f, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetInt("_HighlightEnabled"), 1);
    // The flag must not reach the shared material, or every object using it would light up
    // together.
    EXPECT_FALSE(shared->HasProperty("_HighlightEnabled"));
    food.transform().SetPosition({3, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetInt("_HighlightEnabled"), 0);
}

TEST_F(Modules, HighlightGrabbableTintsWhileClosest) {
    MakeHand(engine, *rig.right, "hand", kRight);
    SceneBatch scene(engine);
    auto go = scene.Object("jar").Position({3, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    AddBody(go, false);
    auto& renderer = AddRenderer(go);
    go.Add<HighlightGrabbable>([](HighlightGrabbable& jar) {
        jar.m_materialColorField = "_Tint";
        jar.m_highlightColor = {1, 0, 0, 1};
    });
    // The batch stays in scope because `go` is used until the end of the test, so it is committed
    // by hand. The objects have to be created before the first frame runs.
    scene.Commit();
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetColor("_Tint"), glm::vec4(1, 1, 1, 1));
    go.transform().SetPosition({0.1f, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetColor("_Tint"), glm::vec4(1, 0, 0, 1));
    go.transform().SetPosition({3, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetColor("_Tint"), glm::vec4(1, 1, 1, 1));
    // One approach must log one begin. The end is only bounded from below, so further end messages
    // do not fail the test.
    EXPECT_EQ(log.Count("Set Float - HighBegin"), 1);
    EXPECT_GE(log.Count("Set Float - HighEnd"), 1);
}

TEST_F(Modules, OutlineShowsTheAuthoredWidthOnlyWhileClosest) {
    MakeHand(engine, *rig.right, "hand", kRight);
    SceneBatch scene(engine);
    auto go = scene.Object("pan").Position({3, 0, 0});
    AddBox(go, {0.1f, 0.1f, 0.1f});
    AddBody(go, false);
    auto& renderer = AddRenderer(go);
    // Written before the commit, because the component takes its authored width from the material.
    // The checks below find 0.02 kept in the component while the renderer's own material shows 0
    // until the highlight.
    renderer.sharedMaterial()->SetFloat("_OutlineWidth", 0.02f);
    auto& pan = go.Add<OutlineGrabbable>(
        [](OutlineGrabbable& o) { o.m_materialOutlineWidthField = "_OutlineWidth"; });
    scene.Commit();
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetFloat("_OutlineWidth"), 0.0f);
    EXPECT_EQ(pan.materialOutlineWidth(), 0.02f);
    go.transform().SetPosition({0.1f, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetFloat("_OutlineWidth"), 0.02f);
    go.transform().SetPosition({3, 0, 0});
    engine.Run(2, kStep);
    EXPECT_EQ(renderer.material()->GetFloat("_OutlineWidth"), 0.0f);
    EXPECT_EQ(log.Count("Set Float - HighBegin"), 1);
}

// ---- hand button -------------------------------------------------------------------------------

namespace {

// MakeButton fills both pointers, and its listeners keep a reference to this struct. An instance
// must therefore stay at one address for as long as the engine can raise them.
struct Button {
    HandButton* button;
    engine::Transform* cap;
    int presses = 0;
    int releases = 0;
};

// `trigger` picks the path under test: true reports pushers through trigger entry and exit, false
// through collisions. The button gets no body of its own; the pushers bring one.
void MakeButton(engine::Engine& e, Button& b, bool trigger) {
    SceneBatch scene(e);
    auto go = scene.Object("button");
    AddBox(go, {0.2f, 0.2f, 0.2f}, trigger);
    b.cap = &go.Child("cap").transform();
    b.button = &go.Add<HandButton>([&b](HandButton& button) {
        button.infuencedTransform = engine::Ref<engine::Transform>(b.cap);
        button.pressedPos = {0, -0.02f, 0};
        button.onPress.AddListener([&b] { ++b.presses; });
        button.onRelease.AddListener([&b] { ++b.releases; });
    });
}

// The body is kinematic, so a pusher moves only when a test places it.
engine::GameObject& MakePusher(engine::Engine& e, const std::string& name, glm::vec3 at) {
    SceneBatch scene(e);
    auto go = scene.Object(name).Position(at);
    AddBox(go, {0.05f, 0.05f, 0.05f});
    AddBody(go, true);
    return go.gameObject();
}

}  // namespace

TEST(HandButton, EachEntryPressesAndEachExitReleasesWithoutCounting) {
    Button b;  // outlives the engine
    engine::Engine engine;
    MakeButton(engine, b, true);
    engine::GameObject& one = MakePusher(engine, "finger", {1, 0, 0});
    engine::GameObject& two = MakePusher(engine, "thumb", {-1, 0, 0});
    // A frame with both pushers outside comes first, so that the moves below count as entries.
    engine.Tick(kStep);
    one.transform().SetPosition({0.05f, 0, 0});
    two.transform().SetPosition({-0.05f, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(b.presses, 2);
    EXPECT_EQ(b.cap->localPosition(), glm::vec3(0, -0.02f, 0));
    one.transform().SetPosition({1, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(b.cap->localPosition(), glm::vec3(0.0f))
        << "released although the thumb is still inside";
}

TEST(HandButton, TheGrabManagerDoesNotPressByEnteringButReleasesByLeaving) {
    Button b;  // outlives the engine
    engine::Engine engine;
    MakeButton(engine, b, true);
    engine::GameObject& manager = MakePusher(engine, "GrabManager", {1, 0, 0});
    engine.Tick(kStep);
    // The cap is pushed down by hand because the entry won't do it. Left at zero, it would pass
    // the last check even if leaving reset nothing.
    b.cap->SetLocalPosition({0, -0.02f, 0});
    manager.transform().SetPosition({0, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(b.presses, 0);
    manager.transform().SetPosition({1, 0, 0});
    engine.Tick(kStep);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(b.cap->localPosition(), glm::vec3(0.0f));
}

TEST(HandButton, ACollisionPressesEvenForTheGrabManager) {
    Button b;  // outlives the engine
    engine::Engine engine;
    MakeButton(engine, b, false);
    SceneBatch scene(engine);
    auto manager = scene.Object("GrabManager").Position({0.5f, 0, 0});
    AddBox(manager, {0.1f, 0.1f, 0.1f});
    // At 3 per second the body covers about 0.033 a frame, so it needs at most 15 frames to cross
    // the 0.5 to the button; 30 leave room to spare.
    AddBody(manager, false).SetVelocity({-3, 0, 0});
    scene.Commit();
    engine.Run(30, kStep);
    // The body is dynamic and may touch more than once, so the exact number is left open. What
    // must hold is that presses and releases match once it has been taken away.
    EXPECT_GE(b.presses, 1);
    manager.gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
    manager.transform().SetPosition({3, 0, 0});
    engine.Run(3, kStep);
    EXPECT_EQ(b.releases, b.presses);
    EXPECT_EQ(b.cap->localPosition(), glm::vec3(0.0f));
}
