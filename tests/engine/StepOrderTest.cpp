// The order in which components hear FixedUpdate and Update, and what a step that switches,
// destroys or adds components does to the rest of that step and to the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/Recorder.h"

using engine::Engine;
using engine::GameObject;
using Journal = std::vector<std::string>;

namespace {

// A recorder that runs one action from inside its next Update or FixedUpdate.
class Actor : public Recorder {
public:
    using Recorder::Recorder;
    std::function<void()> duringUpdate;
    std::function<void()> duringFixedUpdate;

    void Update() override {
        // Recorded before the action runs, so in the journal b.Update stands ahead of whatever the
        // action sets off.
        Recorder::Update();
        RunOnce(duringUpdate);
    }
    void FixedUpdate() override {
        Recorder::FixedUpdate();
        RunOnce(duringFixedUpdate);
    }

private:
    static void RunOnce(std::function<void()>& action) {
        if (!action) return;
        // Taken out and cleared before the call, so the action runs once and may store a new one
        // in the same slot without destroying itself while it runs. A moved-from function has no
        // defined content, hence the explicit nullptr.
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// Four objects a, b, c, d made in that order, each with one Actor labelled as its object.
struct World {
    Journal journal;  // first, so the engine's shutdown steps still have it
    Engine engine;
    // The engine creates the objects; these maps only point to them. An entry stays after its
    // object has been destroyed, so it must not be followed from then on.
    std::map<std::string, GameObject*> objects;
    std::map<std::string, Actor*> actors;

    World() {
        for (const char* name : {"a", "b", "c", "d"}) Add(name);
    }
    // Each Actor is given the journal's address, so a World has to stay where it was built. Adding
    // a name a second time would redirect its entries to the newer object.
    Actor& Add(const std::string& name) {
        GameObject& go = engine.CreateGameObject(name);
        objects[name] = &go;
        return *(actors[name] = &go.AddComponent<Actor>(&journal, name));
    }
    // A component that has awoken disabled and so has not started.
    Actor& AddDisabled(const std::string& name) {
        GameObject& go = engine.CreateGameObject(name);
        // Inactive before the component is added, so that Awake waits until SetActive(true). By
        // then the component is disabled, so Awake runs without OnEnable and Start stays due.
        go.SetActive(false);
        Actor& actor = go.AddComponent<Actor>(&journal, name);
        actor.SetEnabled(false);
        go.SetActive(true);
        objects[name] = &go;
        return *(actors[name] = &actor);
    }
    Journal Frame(float dt) {
        // Drops what earlier ticks and the setup recorded, so the result holds the calls of this
        // one frame. It is returned as a copy and the next frame cannot alter it.
        journal.clear();
        engine.Tick(dt);
        return journal;
    }
};

constexpr float kUpdateOnly = 0.001f;  // shorter than a fixed step

struct StepOrderCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(World&)> setup;   // after every Start, collected before the frame
    std::function<void(World&)> during;  // run from b's Update
    Journal thisFrame;
    Journal nextFrame;
};

// GoogleTest finds this by argument lookup and shows the case by its name; without it a failure
// would print the struct's raw bytes.
void PrintTo(const StepOrderCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangeDuringUpdate : public ::testing::TestWithParam<StepOrderCase> {};

TEST_P(ChangeDuringUpdate, LaterComponentsAndTheNextFrameSeeIt) {
    World w;
    w.engine.Tick(0.0f);  // every Start, outside what is compared
    if (GetParam().setup) GetParam().setup(w);
    w.engine.Tick(0.0f);  // what the setup destroyed goes
    // Set after the two ticks above, or b would spend its action there. It runs once, so the
    // second frame shows only what the change left behind.
    w.actors["b"]->duringUpdate = [&w] { GetParam().during(w); };
    EXPECT_EQ(w.Frame(kUpdateOnly), GetParam().thisFrame);
    EXPECT_EQ(w.Frame(kUpdateOnly), GetParam().nextFrame);
}

// The name must be one already added: operator[] would insert a null pointer for another.
void Disable(World& w, const char* name) {
    w.actors[name]->SetEnabled(false);
}
void Enable(World& w, const char* name) {
    w.actors[name]->SetEnabled(true);
}

const Journal kAllUpdate{"a.Update", "b.Update", "c.Update", "d.Update"};

// The updates run a, b, c, d and the change comes from b, so a change to c or d shows in the same
// frame, while a has had its turn already. Re-enabling c gives c.OnEnable and c.Update at once;
// re-enabling a gives a.OnEnable now and a.Update a frame later. A component destroyed without a
// delay gets no further update, but its OnDisable and OnDestroy wait until d has updated. A
// component that has not started sits out this frame and, if still enabled, gets Start before the
// next frame's updates.
INSTANTIATE_TEST_SUITE_P(
    StepOrder, ChangeDuringUpdate,
    ::testing::Values(
        StepOrderCase{"DisablingALaterComponent",
                      nullptr,
                      [](World& w) { Disable(w, "c"); },
                      {"a.Update", "b.Update", "c.OnDisable", "d.Update"},
                      {"a.Update", "b.Update", "d.Update"}},
        StepOrderCase{"DisablingAnEarlierComponent",
                      nullptr,
                      [](World& w) { Disable(w, "a"); },
                      {"a.Update", "b.Update", "a.OnDisable", "c.Update", "d.Update"},
                      {"b.Update", "c.Update", "d.Update"}},
        StepOrderCase{"DisablingItself",
                      nullptr,
                      [](World& w) { Disable(w, "b"); },
                      {"a.Update", "b.Update", "b.OnDisable", "c.Update", "d.Update"},
                      {"a.Update", "c.Update", "d.Update"}},
        StepOrderCase{"ReenablingALaterComponent",
                      [](World& w) { Disable(w, "c"); },
                      [](World& w) { Enable(w, "c"); },
                      {"a.Update", "b.Update", "c.OnEnable", "c.Update", "d.Update"},
                      kAllUpdate},
        StepOrderCase{"ReenablingAnEarlierComponent",
                      [](World& w) { Disable(w, "a"); },
                      [](World& w) { Enable(w, "a"); },
                      {"b.Update", "a.OnEnable", "c.Update", "d.Update"},
                      kAllUpdate},
        // Never started: it starts before the next frame's updates and then runs in creation
        // order, last.
        StepOrderCase{"EnablingAComponentThatNeverStarted",
                      [](World& w) { w.AddDisabled("e"); },
                      [](World& w) { Enable(w, "e"); },
                      {"a.Update", "b.Update", "e.OnEnable", "c.Update", "d.Update"},
                      {"e.Start", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}},
        StepOrderCase{"SwitchingALaterObjectOff",
                      nullptr,
                      [](World& w) { w.objects["c"]->SetActive(false); },
                      {"a.Update", "b.Update", "c.OnDisable", "d.Update"},
                      {"a.Update", "b.Update", "d.Update"}},
        StepOrderCase{"SwitchingALaterObjectBackOn",
                      [](World& w) { w.objects["c"]->SetActive(false); },
                      [](World& w) { w.objects["c"]->SetActive(true); },
                      {"a.Update", "b.Update", "c.OnEnable", "c.Update", "d.Update"},
                      kAllUpdate},
        StepOrderCase{
            "SwitchingAParentOffTakesItsChild",
            [](World& w) { w.objects["d"]->transform().SetParent(&w.objects["c"]->transform()); },
            [](World& w) { w.objects["c"]->SetActive(false); },
            {"a.Update", "b.Update", "c.OnDisable", "d.OnDisable"},
            {"a.Update", "b.Update"}},
        StepOrderCase{"DestroyingALaterComponent",
                      nullptr,
                      [](World& w) { engine::Object::Destroy(*w.actors["c"]); },
                      {"a.Update", "b.Update", "d.Update", "c.OnDisable", "c.OnDestroy"},
                      {"a.Update", "b.Update", "d.Update"}},
        StepOrderCase{"DestroyingALaterObject",
                      nullptr,
                      [](World& w) { engine::Object::Destroy(*w.objects["c"]); },
                      {"a.Update", "b.Update", "d.Update", "c.OnDisable", "c.OnDestroy"},
                      {"a.Update", "b.Update", "d.Update"}},
        StepOrderCase{
            "DestroyingItself",
            nullptr,
            [](World& w) { engine::Object::Destroy(*w.actors["b"]); },
            {"a.Update", "b.Update", "c.Update", "d.Update", "b.OnDisable", "b.OnDestroy"},
            {"a.Update", "c.Update", "d.Update"}},
        StepOrderCase{
            "DestroyingAnEarlierObject",
            nullptr,
            [](World& w) { engine::Object::Destroy(*w.objects["a"]); },
            {"a.Update", "b.Update", "c.Update", "d.Update", "a.OnDisable", "a.OnDestroy"},
            {"b.Update", "c.Update", "d.Update"}},
        StepOrderCase{"DelayedDestroyKeepsItRunning", nullptr,
                      [](World& w) { engine::Object::Destroy(*w.objects["c"], 1.0f); }, kAllUpdate,
                      kAllUpdate},
        // Added components awake at once and run from the next frame, after every older one.
        StepOrderCase{"AddingAComponent",
                      nullptr,
                      [](World& w) { w.objects["b"]->AddComponent<Actor>(&w.journal, "e"); },
                      {"a.Update", "b.Update", "e.Awake", "e.OnEnable", "c.Update", "d.Update"},
                      {"e.Start", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}},
        StepOrderCase{
            "AddingAndDisablingAtOnce",
            nullptr,
            [](World&
                   w) { w.objects["a"]->AddComponent<Actor>(&w.journal, "e").SetEnabled(false); },
            {"a.Update", "b.Update", "e.Awake", "e.OnEnable", "e.OnDisable", "c.Update",
             "d.Update"},
            kAllUpdate},
        // Changes after an earlier component has been collected reach the right components.
        StepOrderCase{"DisablingAfterAnEarlierOneWasCollected",
                      [](World& w) { engine::Object::Destroy(*w.objects["a"]); },
                      [](World& w) { Disable(w, "d"); },
                      {"b.Update", "d.OnDisable", "c.Update"},
                      {"b.Update", "c.Update"}},
        StepOrderCase{"EnablingAfterAnEarlierOneWasCollected",
                      [](World& w) {
                          // a is still there when c is disabled and goes in the tick after the
                          // setup. Enabling c afterwards must put it back between b and d,
                          // although an older component has disappeared meanwhile.
                          engine::Object::Destroy(*w.actors["a"]);
                          Disable(w, "c");
                      },
                      [](World& w) { Enable(w, "c"); },
                      {"b.Update", "c.OnEnable", "c.Update", "d.Update"},
                      {"b.Update", "c.Update", "d.Update"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Prefabs are not found by name, so the copy is made from a held prefab here.
TEST(StepOrder, InstantiatedCopyRunsFromTheNextFrameAfterEveryOlderComponent) {
    World w;
    GameObject& prefab = w.engine.CreatePrefab("p");
    // The template itself stays silent: the p entries below come from the copy, which has taken
    // over the journal and the label.
    prefab.AddComponent<Actor>(&w.journal, "p");
    w.engine.Tick(0.0f);
    w.actors["b"]->duringUpdate = [&] { engine::Object::Instantiate(prefab); };
    EXPECT_EQ(w.Frame(kUpdateOnly),
              (Journal{"a.Update", "b.Update", "p.Awake", "p.OnEnable", "c.Update", "d.Update"}));
    EXPECT_EQ(w.Frame(kUpdateOnly),
              (Journal{"p.Start", "a.Update", "b.Update", "c.Update", "d.Update", "p.Update"}));
}

// A scene loaded from an Update: the old scene's objects stop at once and go at the end of the
// frame; the new scene's start within the load and run from the next frame.
TEST(StepOrder, SceneLoadedDuringAnUpdate) {
    World w;
    // The function builds the scene and is called by the load itself, not here: n has no journal
    // entry until b's Update asks for the scene.
    w.engine.scenes().Register("Next", 1, [&w](Engine& e, engine::Scene&) {
        e.CreateGameObject("n").AddComponent<Actor>(&w.journal, "n");
    });
    w.engine.Tick(0.0f);
    // c and d get no Update after this, yet their OnDisable and OnDestroy follow only once n has
    // started.
    w.actors["b"]->duringUpdate = [&w] { w.engine.scenes().LoadScene("Next"); };
    EXPECT_EQ(w.Frame(kUpdateOnly),
              (Journal{"a.Update", "b.Update", "n.Awake", "n.OnEnable", "n.Start", "a.OnDisable",
                       "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "c.OnDisable", "c.OnDestroy",
                       "d.OnDisable", "d.OnDestroy"}));
    EXPECT_EQ(w.Frame(kUpdateOnly), (Journal{"n.Update"}));
}

TEST(StepOrder, SceneLoadedInTheBackgroundSwitchesAfterTheFrame) {
    World w;
    w.engine.scenes().Register("Next", 1, [&w](Engine& e, engine::Scene&) {
        e.CreateGameObject("n").AddComponent<Actor>(&w.journal, "n");
    });
    w.engine.Tick(0.0f);
    // Unlike LoadScene, this lets c and d finish the frame. The old objects go first and n awakes
    // after them, still within the same Tick.
    w.actors["b"]->duringUpdate = [&w] { w.engine.scenes().LoadSceneAsync("Next"); };
    EXPECT_EQ(w.Frame(kUpdateOnly),
              (Journal{"a.Update", "b.Update", "c.Update", "d.Update", "a.OnDisable", "a.OnDestroy",
                       "b.OnDisable", "b.OnDestroy", "c.OnDisable", "c.OnDestroy", "d.OnDisable",
                       "d.OnDestroy", "n.Awake", "n.OnEnable", "n.Start"}));
    EXPECT_EQ(w.Frame(kUpdateOnly), (Journal{"n.Update"}));
}

// A change made in a fixed step shows in the rest of that step and in the frame's Update.
struct FixedCase {
    const char* name;
    std::function<void(World&)> during;  // run from b's FixedUpdate
    Journal frame;
};

void PrintTo(const FixedCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangeDuringFixedUpdate : public ::testing::TestWithParam<FixedCase> {};

TEST_P(ChangeDuringFixedUpdate, TheRestOfTheStepAndTheUpdatesSeeIt) {
    World w;
    const float step = w.engine.clock().fixedDeltaTime;
    // Runs the Starts without adding time; the tick below then holds one step and no remainder,
    // and b's action is not spent early.
    w.engine.Tick(0.0f);
    w.actors["b"]->duringFixedUpdate = [&w] { GetParam().during(w); };
    EXPECT_EQ(w.Frame(step), GetParam().frame);  // exactly one fixed step
}

// The fixed step comes first and Update second, within one frame. Disabling a from b leaves its
// FixedUpdate in the journal but takes away its Update. The destroyed c misses both, and its
// OnDisable and OnDestroy come at the end of the frame, not of the step.
INSTANTIATE_TEST_SUITE_P(
    StepOrder, ChangeDuringFixedUpdate,
    ::testing::Values(
        FixedCase{"DisablingALaterComponent",
                  [](World& w) { Disable(w, "c"); },
                  {"a.FixedUpdate", "b.FixedUpdate", "c.OnDisable", "d.FixedUpdate", "a.Update",
                   "b.Update", "d.Update"}},
        FixedCase{"DisablingAnEarlierComponent",
                  [](World& w) { Disable(w, "a"); },
                  {"a.FixedUpdate", "b.FixedUpdate", "a.OnDisable", "c.FixedUpdate",
                   "d.FixedUpdate", "b.Update", "c.Update", "d.Update"}},
        FixedCase{"DestroyingALaterObject",
                  [](World& w) { engine::Object::Destroy(*w.objects["c"]); },
                  {"a.FixedUpdate", "b.FixedUpdate", "d.FixedUpdate", "a.Update", "b.Update",
                   "d.Update", "c.OnDisable", "c.OnDestroy"}},
        // Added in a fixed step: it starts before the frame's updates and takes part in them.
        FixedCase{"AddingAComponent",
                  [](World& w) { w.objects["b"]->AddComponent<Actor>(&w.journal, "e"); },
                  {"a.FixedUpdate", "b.FixedUpdate", "e.Awake", "e.OnEnable", "c.FixedUpdate",
                   "d.FixedUpdate", "e.Start", "a.Update", "b.Update", "c.Update", "d.Update",
                   "e.Update"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Many changes between frames, checked against a plain model: each frame every live, enabled
// component on an active object updates, in the order the components were added.
class Counter : public engine::Component {
public:
    int id = 0;
    // Has to be set before the first tick, as Update writes through it.
    std::vector<int>* seen = nullptr;
    void Update() override { seen->push_back(id); }
};

TEST(StepOrder, UpdatesFollowManyChangesInCreationOrder) {
    std::vector<int> seen;
    Engine engine;
    // The model's own record of one component: the flags say what state the engine should have
    // reached, without asking it. Once alive is false the pointers are not used again.
    struct Tracked {
        GameObject* object;
        Counter* counter;
        bool enabled = true;
        bool active = true;
        bool alive = true;
    };
    std::vector<Tracked> tracked;
    auto add = [&] {
        GameObject& go = engine.CreateGameObject("o");
        Counter& c = go.AddComponent<Counter>();
        // The id is the index in tracked, so walking tracked from the front gives creation order.
        c.id = static_cast<int>(tracked.size());
        c.seen = &seen;
        tracked.push_back(Tracked{&go, &c});
    };
    for (int i = 0; i < 40; ++i) add();
    // A fixed seed: mt19937 gives the same numbers on each platform, so a failing frame can be
    // repeated.
    std::mt19937 random(7);
    for (int frame = 0; frame < 200; ++frame) {
        for (int change = 0; change < 4; ++change) {
            // t refers into the vector, which add() may reallocate, so t must not be used after an
            // add.
            Tracked& t = tracked[random() % tracked.size()];
            // A pick that is already destroyed uses up its turn, so a frame can see fewer than
            // four changes.
            if (!t.alive) continue;
            // Three of the five results change t; 3 and 4 both add, so objects are added about
            // twice as often as they are destroyed and the set tends to grow.
            switch (random() % 5) {
                case 0:
                    t.counter->SetEnabled(t.enabled = !t.enabled);
                    break;
                case 1:
                    t.object->SetActive(t.active = !t.active);
                    break;
                case 2:
                    // The object goes only at the end of the next tick, but it must not update in
                    // that tick, so the model drops it at once.
                    engine::Object::Destroy(*t.object);
                    t.alive = false;
                    break;
                default:
                    add();
                    break;
            }
        }
        std::vector<int> expected;
        // The flags are tested first, so id is not read through the pointer of a destroyed
        // counter.
        for (const Tracked& t : tracked)
            if (t.alive && t.enabled && t.active) expected.push_back(t.counter->id);
        seen.clear();
        // Counters added since the last tick start and update in this one, so the model counts
        // them straight away.
        engine.Tick(kUpdateOnly);
        ASSERT_EQ(seen, expected) << "frame " << frame;
    }
}

}  // namespace
