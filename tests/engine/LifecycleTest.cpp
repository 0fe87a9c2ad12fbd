/*
 * Pins down the order of lifecycle steps: waking, starting, fixed and frame updates, switching
 * off, destroying and quitting. Recorder components append "label.Step" lines to a journal that
 * the test owns, and clearing it between phases leaves just the lines of the phase under test.
 * Engines are driven by hand with small ticks, often 0.001 s, so that no fixed step falls due
 * unless a test wants one. Later tests count calls per class instead, and others check which
 * components the searches find.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/Recorder.h"
#include "tests/support/Journal.h"

using engine::Engine;
using engine::GameObject;
using Journal = std::vector<std::string>;

namespace {

// On an active object Awake runs inside AddComponent, so journal and label go in as constructor
// arguments; set afterwards, they would miss the first lines. The journal has to outlive the
// engine, whose shutdown still writes to it, hence its place before the engine in the tests.
Recorder& AddRecorder(GameObject& go, Journal& journal, std::string label) {
    return go.AddComponent<Recorder>(&journal, std::move(label));
}

class Thrower : public engine::Component {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the number shows how often the engine called, not how often
        // the call succeeded.
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

}  // namespace

TEST(Lifecycle, SceneLoadRunsEveryAwakeBeforeAnyStart) {
    Journal journal;
    Engine engine;
    engine.scenes().Register("Kitchen", 0, [&](Engine& e, engine::Scene&) {
        AddRecorder(e.CreateGameObject("a"), journal, "a");
        AddRecorder(e.CreateGameObject("b"), journal, "b");
    });
    engine.scenes().LoadScene("Kitchen");
    // Awake and OnEnable come as a pair per object, then the Starts follow in a second pass. All
    // of it happens within LoadScene, before the first tick.
    EXPECT_EQ(journal,
              (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start"}));
    journal.clear();
    engine.Tick(0.001f);  // shorter than a fixed step: updates only
    EXPECT_EQ(journal, (Journal{"a.Update", "b.Update"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstSwitchedOn) {
    Journal journal;
    Engine engine;
    GameObject* sleeper = nullptr;
    engine.scenes().Register("Kitchen", 0, [&](Engine& e, engine::Scene&) {
        sleeper = &e.CreateGameObject("sleeper");
        // Switched off before the component is added, which keeps Awake from running at once.
        sleeper->SetActive(false);
        AddRecorder(*sleeper, journal, "s");
    });
    engine.scenes().LoadScene("Kitchen");
    engine.Tick(0.001f);
    EXPECT_TRUE(journal.empty());
    sleeper->SetActive(true);
    EXPECT_EQ(journal, (Journal{"s.Awake", "s.OnEnable"}));
    // SetActive ran just Awake and OnEnable; Start is left to the next tick, right before the
    // first Update.
    engine.Tick(0.001f);
    EXPECT_EQ(journal, (Journal{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
    journal.clear();
    sleeper->SetActive(false);
    sleeper->SetActive(true);
    EXPECT_EQ(journal, (Journal{"s.OnDisable", "s.OnEnable"}));  // Awake and Start only once
}

TEST(Lifecycle, RuntimeObjectAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Journal journal;
    Engine engine;
    GameObject& go = engine.CreateGameObject("made");
    AddRecorder(go, journal, "m");
    EXPECT_EQ(journal, (Journal{"m.Awake", "m.OnEnable"}));  // inside AddComponent
    engine.Tick(0.001f);
    EXPECT_EQ(journal, (Journal{"m.Awake", "m.OnEnable", "m.Start", "m.Update"}));
}

TEST(Lifecycle, DisabledComponentStartsWhenEnabledAndSkipsUpdates) {
    Journal journal;
    Engine engine;
    engine::SceneBatch scene(engine);
    Recorder& r = scene.Object("x").Add<Recorder>([&](Recorder& recorder) {
        galley_test::Writes(journal, "x")(recorder);
        // Disabled before Commit wakes it. The object itself is active, so Awake still runs, but
        // OnEnable, Start and Update are held back.
        recorder.SetEnabled(false);
    });
    scene.Commit();
    engine.Tick(0.001f);
    EXPECT_EQ(journal, (Journal{"x.Awake"}));
    r.SetEnabled(true);
    // Start was still owed from the time it was disabled and comes now, ahead of Update.
    engine.Tick(0.001f);
    EXPECT_EQ(journal, (Journal{"x.Awake", "x.OnEnable", "x.Start", "x.Update"}));
}

TEST(Lifecycle, FixedStepsFollowTheClock) {
    Journal journal;
    Engine engine;
    engine.SetFixedDeltaTime(0.02f);
    engine::SceneBatch(engine).Object("x").Add<Recorder>(galley_test::Writes(journal, "x"));
    // Drops Awake and OnEnable, which ran when the temporary batch above ended.
    journal.clear();
    std::vector<float> seenTimes;
    engine.physicsStep().Add([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        // Read during the step, when the clock shows the step's own time rather than the frame's.
        seenTimes.push_back(engine::Time::time());
    });
    engine.Tick(0.05f);  // two fixed steps, at 0.02 and 0.04
    // 0.05 holds two steps of 0.02; the 0.01 left is too short for a third. Start comes before the
    // first FixedUpdate, and Update after the last.
    EXPECT_EQ(journal, (Journal{"x.Start", "x.FixedUpdate", "x.FixedUpdate", "x.Update"}));
    ASSERT_EQ(seenTimes.size(), 2u);
    EXPECT_NEAR(seenTimes[0], 0.02f, 1e-6);
    EXPECT_NEAR(seenTimes[1], 0.04f, 1e-6);
    EXPECT_NEAR(engine::Time::time(), 0.05f, 1e-6);  // outside the step: the frame's time
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Journal journal;
    Engine engine;
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child");
    // Done before the recorders are added, so the parent's ChildrenChanged stays out of the
    // journal.
    child.transform().SetParent(&parent.transform());
    AddRecorder(parent, journal, "p");
    AddRecorder(child, journal, "c");
    engine.Tick(0.001f);
    journal.clear();

    engine::Ref<GameObject> parentRef(parent), childRef(child);
    engine::Object::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still readable until the frame ends
    EXPECT_EQ(parentRef->name(), "parent");
    engine.Tick(0.001f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);  // children go with their parent
    // Neither object gets an Update in the frame that removes it. The whole hierarchy is disabled
    // first, parent before child, and only then destroyed in the same order.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    // A reference to a destroyed object tests false, and using it throws instead of reaching into
    // the object.
    EXPECT_THROW((void)parentRef->name(), engine::MissingReferenceError);
}

TEST(Lifecycle, DestroyingAChildTellsTheParent) {
    Journal journal;
    Engine engine;
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child");
    AddRecorder(parent, journal, "p");
    child.transform().SetParent(&parent.transform());
    EXPECT_EQ(journal.back(), "p.ChildrenChanged");
    journal.clear();
    engine::Object::Destroy(child);
    engine.Tick(0.001f);
    EXPECT_EQ(parent.transform().childCount(), 0);
    // Counts one kind of line because the tick also journals the parent's Start and Update.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.ChildrenChanged"), 1);
}

TEST(Lifecycle, DestroyedComponentIsRemovedAtTheEndOfTheFrame) {
    Journal journal;
    Engine engine;
    GameObject& go = engine.CreateGameObject("x");
    Recorder& r = AddRecorder(go, journal, "x");
    engine.Tick(0.001f);
    engine::Ref<Recorder> ref(r);
    engine::Object::Destroy(r);
    // Like a whole object, a component can still be found until the frame ends.
    EXPECT_EQ(go.GetComponent<Recorder>(), &r);
    engine.Tick(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    // Destroying a component leaves its object alive.
    EXPECT_TRUE(engine::Ref<GameObject>(go));
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    Engine engine;
    GameObject& go = engine.CreateGameObject("x");
    engine::Ref<GameObject> ref(go);
    engine::Object::Destroy(go, 1.0f);
    // Stops near 0.9 s, and the next run near 1.1 s. The margin of 0.1 on either side of the 1.0 s
    // delay keeps rounding in the summed frame times from deciding the result.
    engine.RunFor(0.9f, 0.1f);
    EXPECT_TRUE(ref);
    engine.RunFor(0.2f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, ExceptionsAreLoggedAndTheFrameGoesOn) {
    Journal journal;
    Engine engine;
    engine::LogCapture log;
    // Made before "good", so the throw comes earlier in the frame and the good object's update
    // proves that the loop went on.
    GameObject& bad = engine.CreateGameObject("bad");
    Thrower& thrower = bad.AddComponent<Thrower>();
    AddRecorder(engine.CreateGameObject("good"), journal, "g");
    engine.Tick(0.001f);
    engine.Tick(0.001f);
    // A throw does not disable the component: it is called again in the next frame and logged
    // again.
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "g.Update"), 2);
    const auto exceptions = log.texts(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0], "boom in update");
    // The entry's context is the name of the object whose component threw.
    EXPECT_EQ(log.entries()[0].context, "bad");
}

namespace {
class Marker : public engine::Component {};
// Searching for Marker must find this class too, while searching for SubMarker must leave plain
// markers out.
class SubMarker : public Marker {};
}  // namespace

// The scene searches list components by their object's creation, then in their order on the
// object, and skip what is switched off (unless asked), destroyed, or a prefab's.
TEST(Lifecycle, SceneSearchesKeepCreationOrderAndSkipWhatIsOffOrGone) {
    Engine engine;
    GameObject& a = engine.CreateGameObject("a");
    GameObject& b = engine.CreateGameObject("b");
    GameObject& off = engine.CreateGameObject("off");
    GameObject& prefab = engine.CreatePrefab("prefab");
    Marker& a1 = a.AddComponent<Marker>();
    SubMarker& b1 = b.AddComponent<SubMarker>();
    // Added after b1 but listed before it, because results are grouped by object and a was created
    // before b.
    SubMarker& a2 = a.AddComponent<SubMarker>();
    Marker& disabled = b.AddComponent<Marker>();
    disabled.SetEnabled(false);
    // Added while its object was still on, then switched off with it, so the component's own
    // enabled flag stays true and just the object's state hides it.
    Marker& inOff = off.AddComponent<Marker>();
    off.SetActive(false);
    prefab.AddComponent<Marker>();
    Marker& gone = b.AddComponent<Marker>();
    engine.Tick(0.001f);
    engine::Object::Destroy(gone);
    engine.Tick(0.001f);  // destroyed at the end of this frame

    using Markers = std::vector<Marker*>;
    EXPECT_EQ(engine.FindObjectsOfType<Marker>(), (Markers{&a1, &a2, &b1}));
    // Asking for inactive ones brings back the disabled component and the one on the switched-off
    // object, but not the destroyed one or the prefab's.
    EXPECT_EQ(engine.FindObjectsOfType<Marker>(true), (Markers{&a1, &a2, &b1, &disabled, &inOff}));
    EXPECT_EQ(engine.FindObjectsOfType<SubMarker>(), (std::vector<SubMarker*>{&a2, &b1}));
    EXPECT_EQ(engine.FindObjectOfType<SubMarker>(), &a2);
    // From here on each switch removes the current first match, so the search moves from a1 to a2,
    // then to b1, then to null.
    a1.SetEnabled(false);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), &a2);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(true), &a1);
    a.SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), &b1);
    b.SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
    EXPECT_TRUE(engine.FindObjectsOfType<Marker>().empty());
}

TEST(Lifecycle, FindsComponentsOnAncestorsDescendantsAndScene) {
    Journal journal;
    Engine engine;
    GameObject& root = engine.CreateGameObject("root");
    GameObject& mid = engine.CreateGameObject("mid");
    GameObject& leaf = engine.CreateGameObject("leaf");
    // Builds the chain root, mid, leaf. Mid gets no recorder, so a search from it has to go up to
    // root or down to leaf.
    mid.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&mid.transform());
    Recorder& onLeaf = AddRecorder(leaf, journal, "leaf");
    Recorder& onRoot = AddRecorder(root, journal, "root");
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &onRoot);  // own object first
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &onLeaf);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &onRoot);
    // The search upwards also begins with the object itself, so leaf finds its own recorder before
    // root's.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &onLeaf);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    // Hides the leaf's recorder from the default searches; passing true still reaches it.
    leaf.SetActive(false);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(true), &onLeaf);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(engine.Find("mid"), &mid);
    // The tag of an object that was never given one.
    EXPECT_TRUE(root.CompareTag("Untagged"));
    root.SetTag("Environment");
    EXPECT_TRUE(root.CompareTag("Environment"));
}

TEST(Lifecycle, ParentSwitchedOffSwitchesChildrenOffInHierarchy) {
    Journal journal;
    Engine engine;
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child");
    child.transform().SetParent(&parent.transform());
    AddRecorder(child, journal, "c");
    journal.clear();
    parent.SetActive(false);
    // activeSelf is the object's own flag, which the parent does not touch; activeInHierarchy also
    // needs the ancestors to be on.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
    // Already off through its parent, so clearing its own flag sends no second OnDisable.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.OnDisable"}));  // still off by its own flag
}

TEST(Lifecycle, ShuttingTheEngineDownDisablesAndDestroysEveryObject) {
    Journal journal;
    {
        // The inner block ends the engine's life while the journal lives on, so the steps of its
        // destructor can be read afterwards.
        Engine engine;
        AddRecorder(engine.CreateGameObject("a"), journal, "a");
        GameObject& off = engine.CreateGameObject("off");
        AddRecorder(off, journal, "off");
        // Woken first and then switched off: at shutdown it is owed OnDestroy, but no second
        // OnDisable.
        off.SetActive(false);
        AddRecorder(engine.CreatePrefab("template"), journal, "template");
        journal.clear();
    }
    // The template never woke, so it has nothing to disable or destroy and stays silent.
    EXPECT_EQ(journal, (Journal{"a.OnDisable", "a.OnDestroy", "off.OnDestroy"}));
}

namespace {

// A recorder that also notes the quit step.
class QuitRecorder : public Recorder {
public:
    using Recorder::Recorder;
    // Writes to the same journal under the same label as the base class, so the quit lines fall in
    // order among the others.
    void OnApplicationQuit() override { journal->push_back(label + ".OnApplicationQuit"); }
};

}  // namespace

TEST(Lifecycle, QuittingTellsEveryRunningComponentBeforeAnythingIsDestroyed) {
    Journal journal;
    {
        Engine engine;
        engine.scenes().Register("Kitchen", 0, [&](Engine& e, engine::Scene&) {
            e.CreateGameObject("a").AddComponent<QuitRecorder>(&journal, "a");
            e.CreateGameObject("b").AddComponent<QuitRecorder>(&journal, "b");
            GameObject& off = e.CreateGameObject("off");
            off.AddComponent<QuitRecorder>(&journal, "off");
            off.SetActive(false);
            GameObject& gone = e.CreateGameObject("gone");
            gone.AddComponent<QuitRecorder>(&journal, "gone");
            e.CreatePrefab("template").AddComponent<QuitRecorder>(&journal, "template");
        });
        engine.scenes().LoadScene("Kitchen");
        engine.Tick(0.001f);
        // Removed at the end of the next tick, well before the engine quits.
        engine::Object::Destroy(*engine.Find("gone"));
        engine.Tick(0.001f);
        // Clears the start, the updates and the removal of "gone", so what remains comes from the
        // engine's destructor.
        journal.clear();
    }
    // Switched off, destroyed and template objects hear nothing of the quit; the others hear of
    // it before any of them is disabled or destroyed.
    EXPECT_EQ(journal, (Journal{"a.OnApplicationQuit", "b.OnApplicationQuit", "a.OnDisable",
                                "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
}

namespace {

// Steps counted per class: the engine visits a component only for the steps its class
// overrides, so each of these must still hear exactly the steps it declares, however it was
// made.
struct StepCounts {
    int fixedUpdates = 0;
    int updates = 0;
};
class FixedOnly : public engine::Component {
public:
    // Has to be set before the first frame, because the step uses it without a check. The same
    // goes for UpdateBase below.
    StepCounts* counts = nullptr;
    void FixedUpdate() override { ++counts->fixedUpdates; }
};
class UpdateBase : public engine::Component {
public:
    StepCounts* counts = nullptr;
    void Update() override { ++counts->updates; }
};
// Declares no step of its own. A check that looked just at what the class itself declares would
// miss the inherited Update.
class InheritsUpdate : public UpdateBase {};
// One step is inherited and the other its own; both must be heard.
class BothSteps : public UpdateBase {
public:
    void FixedUpdate() override { ++counts->fixedUpdates; }
};

struct StepCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Adds the component to `go`, returning where its counts go.
    std::function<StepCounts*&(GameObject& go)> add;
    StepCounts expected;  // a first frame without a fixed step, then three with one each
};

class StepVisits : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepVisits, EachClassHearsTheStepsItOverrides) {
    Engine engine;
    StepCounts counts;
    GameObject& go = engine.CreateGameObject("o");
    // add returns a reference to the component's pointer, so this assignment sets it inside the
    // component before any frame runs.
    GetParam().add(go) = &counts;
    // No time passes, so this frame brings an Update but no fixed step.
    engine.Tick(0.0f);
    engine.SetFixedDeltaTime(0.02f);
    // Frame and fixed step are both 0.02, so each of the three frames holds one step. With the
    // first frame that gives 3 fixed updates and 1 + 3 = 4 updates, the {3, 4} expected of a class
    // with both.
    engine.Run(3, 0.02f);
    EXPECT_EQ(counts.fixedUpdates, GetParam().expected.fixedUpdates);
    EXPECT_EQ(counts.updates, GetParam().expected.updates);
}

// Returns a plain Component pointer, so the concrete class cannot be read from the factory's type.
// Such a component must still get its steps.
template <class T>
std::unique_ptr<engine::Component> Make() {
    return std::make_unique<T>();
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StepVisits,
    ::testing::Values(
        StepCase{"FixedOnly",
                 [](GameObject& go) -> StepCounts*& { return go.AddComponent<FixedOnly>().counts; },
                 {3, 0}},
        StepCase{
            "InheritedUpdate",
            [](GameObject& go) -> StepCounts*& { return go.AddComponent<InheritsUpdate>().counts; },
            {0, 4}},
        StepCase{"Both",
                 [](GameObject& go) -> StepCounts*& { return go.AddComponent<BothSteps>().counts; },
                 {3, 4}},
        StepCase{"MadeByARuntimeFactory",
                 [](GameObject& go) -> StepCounts*& {
                     // Adding through a factory gives back the base type. The cast holds because
                     // this factory makes exactly a BothSteps.
                     return static_cast<BothSteps&>(go.AddComponent(&Make<BothSteps>)).counts;
                 },
                 {3, 4}},
        // A registry's factory knows the class: visited only for its own steps, all of them.
        StepCase{"MadeByAFactoryThatKnowsTheClass",
                 [](GameObject& go) -> StepCounts*& {
                     // The step the class inherits has to be recognised on this route as well,
                     // hence 4 updates.
                     return static_cast<InheritsUpdate&>(
                                go.AddComponent(&GameObject::MakeComponent<InheritsUpdate>))
                         .counts;
                 },
                 {0, 4}},
        StepCase{"FixedOnlyFromAFactoryThatKnowsTheClass",
                 [](GameObject& go) -> StepCounts*& {
                     // The counterpart with a fixed step alone: no Update may be counted.
                     return static_cast<FixedOnly&>(
                                go.AddComponent(&GameObject::MakeComponent<FixedOnly>))
                         .counts;
                 },
                 {3, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

// The frame loop reads whether an object runs from its components: switching an ancestor off,
// on again, and destroying must all show in the very next frame.
TEST(Lifecycle, UpdatesFollowTheObjectsStateAtOnce) {
    Engine engine;
    StepCounts counts;
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child");
    child.transform().SetParent(&parent.transform());
    // Sits on the child, so the switches on the parent below reach it only through the hierarchy.
    child.AddComponent<UpdateBase>().counts = &counts;
    engine.Tick(0.0f);
    EXPECT_EQ(counts.updates, 1);
    parent.SetActive(false);
    // The child's own flag is still on, yet the count must stay at 1.
    engine.Tick(0.01f);
    EXPECT_EQ(counts.updates, 1);
    parent.SetActive(true);
    // Counted again in the first frame after the switch, with no frame lost.
    engine.Tick(0.01f);
    EXPECT_EQ(counts.updates, 2);
    // Destroyed at the end of the next frame, which it no longer takes part in.
    engine::Object::Destroy(parent);
    // The child is still there while this frame runs, but destroying its parent already keeps it
    // from updating, so the count stays at 2.
    engine.Tick(0.01f);
    EXPECT_EQ(counts.updates, 2);
}

}  // namespace
