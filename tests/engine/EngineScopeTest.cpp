/*
 * Checks that an engine's own steps run with that engine current on the thread, even when another
 * engine was current at the call. An engine becomes current when constructed, so the order of the
 * local declarations is part of each setup: the last one made is current until a scope, a tick or
 * a scene load puts another in front. Components and callbacks record what they saw through the
 * static facades (time, scene manager, render settings, log), and the tests compare those records
 * with the engine that owns the object.
 */
#include "engine/core/EngineScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/render/RenderSettings.h"

using engine::Engine;

namespace {

// A step adds to steps and currentIn together, so one index describes the same step in both.
// updateTimes grows only in Update and has its own indexing.
struct Notes {
    std::vector<std::string> steps;
    std::vector<Engine*> currentIn;  // the engine current in each step
    std::vector<double> updateTimes;
};

// Notes which engine was current in each of its steps, and the clock its updates read, in notes
// that outlive it.
class Witness : public engine::Component {
public:
    // May stay null: Note and Update both check it, so a Witness can be used just for its log
    // line.
    Notes* notes = nullptr;
    std::string say;  // logged in every update when set

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (notes) notes->updateTimes.push_back(engine::Time::timeAsDouble());
        if (!say.empty()) engine::Log::Info(say);
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) {
        if (!notes) return;
        notes->steps.emplace_back(step);
        // TryInstance gives null where Instance would throw, so a step run with no engine current
        // would show up in the notes as a null entry.
        notes->currentIn.push_back(Engine::TryInstance());
    }
};

}  // namespace

TEST(EngineScope, ANewEngineIsCurrentUntilItGoesThenTheOneBeforeIsAgain) {
    // Needs a thread on which no earlier test has left an engine current.
    EXPECT_EQ(Engine::TryInstance(), nullptr);
    EXPECT_THROW(Engine::Instance(), std::logic_error);
    auto first = std::make_unique<Engine>();
    EXPECT_EQ(Engine::TryInstance(), first.get());
    {
        Engine second;
        EXPECT_EQ(Engine::TryInstance(), &second);
        {
            // Scopes nest, and leaving one puts back the engine that was current on entry. The
            // sequence here is second, first, second, first, second.
            const Engine::Scope scope(*first);
            EXPECT_EQ(&Engine::Instance(), first.get());
            {
                const Engine::Scope inner(second);
                EXPECT_EQ(&Engine::Instance(), &second);
            }
            EXPECT_EQ(&Engine::Instance(), first.get());
        }
        EXPECT_EQ(Engine::TryInstance(), &second);
    }
    EXPECT_EQ(Engine::TryInstance(), first.get());
    first.reset();
    EXPECT_EQ(Engine::TryInstance(), nullptr);
}

TEST(EngineScope, AnEngineMadeWhileAnotherWasCurrentDoesNotBringBackOneThatHasGone) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    // The engines go in the order they were made, not in reverse as nested locals would. second
    // was made while first was current, so when second goes it must not hand back to first, which
    // is already destroyed.
    first.reset();
    EXPECT_EQ(Engine::TryInstance(), second.get());  // the one that went was not current
    second.reset();
    EXPECT_EQ(Engine::TryInstance(), nullptr);
}

TEST(EngineScope, TimeReadsTheClockOfTheEngineInScope) {
    Engine a;
    Engine b;
    // b is current during this tick, yet only a's clock may move. The clocks end at 0.5 after one
    // frame and 0.125 + 0.125 = 0.25 after two; these fractions are exact in binary.
    a.Tick(0.5f);
    b.Tick(0.125f);
    b.Tick(0.125f);
    {
        const Engine::Scope scope(a);
        EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), 0.5);
        EXPECT_EQ(engine::Time::frameCount(), 1);
        EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.5f);
    }
    {
        const Engine::Scope scope(b);
        EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), 0.25);
        EXPECT_EQ(engine::Time::frameCount(), 2);
        EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.125f);
    }
}

TEST(EngineScope, EveryStepOfAnEngineRunsWithThatEngineCurrentWhoeverCalls) {
    // Declared before the engines so that it is destroyed after them.
    Notes witness;
    Engine a;
    engine::SceneBatch batch(a);
    auto held = batch.Object("witness");
    // notes has to be set before Commit, which runs Awake, or the first step would go unrecorded.
    held.Add<Witness>([&](Witness& w) { w.notes = &witness; });
    engine::GameObject& go = held.gameObject();
    Engine b;        // current on this thread from here on
    batch.Commit();  // Awake
    a.Tick(0.25f);   // Start, Update at a's time
    b.Tick(1.0f);
    a.Tick(0.25f);                // Update
    // Called with b current, so the request has to find its engine through the object. b's next
    // tick leaves the list at four steps; only a's adds OnDestroy.
    engine::Object::Destroy(go);  // a's end of frame takes it, not b's
    b.Tick(1.0f);
    EXPECT_EQ(witness.steps, (std::vector<std::string>{"Awake", "Start", "Update", "Update"}));
    a.Tick(0.25f);  // OnDestroy at the end of the frame
    EXPECT_EQ(witness.steps,
              (std::vector<std::string>{"Awake", "Start", "Update", "Update", "OnDestroy"}));
    EXPECT_EQ(witness.currentIn, std::vector<Engine*>(5, &a));
    // a's clock after its first two ticks. b's tick of 1.0 between them must not show.
    EXPECT_EQ(witness.updateTimes, (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(Engine::TryInstance(), &b);
}

TEST(EngineScope, AComponentsConstructorAndACopyReachTheirObjectsEngine) {
    struct BornIn : engine::Component {
        // The initializer runs during construction, before Awake, so it shows which engine is
        // current while the component is being built.
        Engine* engine = Engine::TryInstance();
    };
    Engine a;
    engine::SceneBatch batch(a);
    auto original = batch.Object("original");
    Engine b;
    EXPECT_EQ(original.Add<BornIn>().engine, &a);
    batch.Commit();
    // No engine is passed and b is current; the copy goes to the engine of its original.
    engine::GameObject& copy = engine::Object::Instantiate(original.gameObject());
    EXPECT_EQ(&copy.engine(), &a);
    EXPECT_EQ(copy.GetComponent<BornIn>()->engine, &a);
}

// Runs to its first wait when started, from whoever starts it.
class Waiter : public engine::Component {
public:
    std::vector<double> seen;
    // The part before the wait runs inside StartSequence, the rest in a later tick of the owning
    // engine.
    engine::Sequence WaitAQuarter() {
        seen.push_back(engine::Time::timeAsDouble());
        co_await engine::Wait(0.25f);
        seen.push_back(engine::Time::timeAsDouble());
    }
};

TEST(EngineScope, ASequenceStartedFromOutsideAFrameWaitsOnItsOwnEnginesClock) {
    Engine a;
    // The temporary batch ends with this statement, but the object and its component live on in
    // the engine, so the reference stays valid.
    auto& waiter = engine::SceneBatch(a).Object("waiter").Add<Waiter>();
    a.Tick(0.5f);
    Engine b;  // at time 0
    // Reads 0.5 from a although b is current at 0. The wait then ends at 0.5 + 0.25 = 0.75: the
    // tick to 0.625 is too early, the next one resumes it.
    waiter.StartSequence(waiter.WaitAQuarter());
    a.Tick(0.125f);
    EXPECT_EQ(waiter.seen, (std::vector<double>{0.5}));
    a.Tick(0.125f);
    EXPECT_EQ(waiter.seen, (std::vector<double>{0.5, 0.75}));
}

TEST(EngineScope, ASceneIsBuiltWithItsEngineCurrentAndFacadesReachThatEngine) {
    Engine a;
    Engine b;
    Engine* builtIn = nullptr;
    engine::SceneManager* managerSeen = nullptr;
    // Runs inside LoadScene below, when b is the engine current outside.
    a.scenes().Register("Kitchen", 0, [&](Engine&, engine::Scene&) {
        builtIn = Engine::TryInstance();
        managerSeen = &engine::SceneManager::Current();
        engine::RenderSettings::SetAmbientLight({1, 0, 0, 1});
    });
    a.scenes().LoadScene("Kitchen");
    EXPECT_EQ(builtIn, &a);
    EXPECT_EQ(managerSeen, &a.scenes());
    EXPECT_EQ(&engine::SceneManager::Current(), &b.scenes());
    // Read with b current, so the red light set while building a's scene must not appear; the
    // scope below then finds it on a.
    EXPECT_EQ(engine::RenderSettings::ambientLight(), engine::RenderSettings::kDefaultAmbientLight);
    const Engine::Scope scope(a);
    EXPECT_EQ(engine::RenderSettings::ambientLight(), glm::vec4(1, 0, 0, 1));
}

TEST(EngineScope, EachEnginesLogLinesCarryItsSourceAndACaptureCanKeepToOne) {
    // The setting is static rather than per engine, so it is switched back on below for whatever
    // runs next.
    engine::Log::SetEcho(false);
    Engine a;
    Engine b;
    EXPECT_NE(a.logSource(), b.logSource());
    // Made without a source, so it takes the lines of both engines in the order they were logged.
    engine::LogCapture all;
    engine::LogCapture onlyA(a.logSource());
    engine::LogCapture onlyB(b.logSource());
    engine::SceneBatch(a).Object("a").Add<Witness>().say = "from a";
    engine::SceneBatch(b).Object("b").Add<Witness>().say = "from b";
    for (int frame = 0; frame < 2; ++frame) {
        a.Tick(0.01f);
        b.Tick(0.01f);
    }
    // Outside a tick a line carries the source of the current engine, so this one also ends up in
    // onlyB.
    engine::Log::Info("between frames");  // b is current on this thread
    engine::Log::SetEcho(true);
    EXPECT_EQ(onlyA.texts(), (std::vector<std::string>{"from a", "from a"}));
    EXPECT_EQ(onlyB.texts(), (std::vector<std::string>{"from b", "from b", "between frames"}));
    EXPECT_EQ(all.texts(),
              (std::vector<std::string>{"from a", "from b", "from a", "from b", "between frames"}));
}
