/*
 * Checks that objects built through a batch are fully configured before any of their code runs. A
 * batch holds its new objects switched off; Commit, or leaving the batch's scope normally,
 * switches them on, which runs their Awake and OnEnable in order, with Start following in the next
 * frame. The tests then vary the setting: scene loads, objects committed switched off, prefabs, an
 * exception in mid-build, a live parent, and components created and filled in by name. Results are
 * read from a shared journal, declared before the engine so that it outlives the components
 * writing to it.
 */
#include "engine/authoring/SceneBatch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/authoring/ComponentRegistry.h"
#include "engine/authoring/FieldSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/Recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::SceneBatch;
using Journal = std::vector<std::string>;

namespace {

// Writes what it sees of its configuration when it runs Awake: its size, its partner's size and
// whether its partner has run Awake yet.
class Probe : public engine::Component {
public:
    // Null keeps a Probe silent, which the prefab test uses for its lid.
    Journal* journal = nullptr;
    float size = 0.0f;
    Ref<Probe> partner;
    std::vector<Ref<GameObject>> targets;
    bool awoken = false;

    void Awake() override {
        awoken = true;
        // The size is cut to an integer, so 3.0 prints as 3. The partner part is left out when
        // there is no partner; otherwise it shows whether the partner had already run its own
        // Awake.
        Note("Awake size=" + std::to_string(static_cast<int>(size)) +
             (partner ? " partner=" + std::to_string(static_cast<int>(partner->size)) +
                            (partner->awoken ? " awake" : " asleep")
                      : "") +
             " targets=" + std::to_string(targets.size()));
    }
    void Start() override { Note("Start"); }
    void Fields(engine::FieldVisitor& visit) override {
        // The loader test sets fields by these names. The awoken flag is not listed, as it is run
        // state and not configuration.
        visit("size", size)("partner", partner)("targets", targets)("journal", journal);
    }

private:
    void Note(const std::string& step) {
        if (journal) journal->push_back(gameObject().name() + "." + step);
    }
};

// Adds a Recorder labelled with the object's name. Both values are set in the configuration
// callback, so they are in place before Awake writes its line. The label is a copy of the name at
// that moment and does not follow later changes.
Recorder& Record(engine::ObjectBuilder& object, Journal& journal) {
    return object.Add<Recorder>([&](Recorder& r) {
        r.journal = &journal;
        r.label = object.gameObject().name();
    });
}

}  // namespace

TEST(SceneBatch, ConfigurationAndReferencesAreInPlaceInAwake) {
    Journal journal;
    Engine engine;
    SceneBatch batch(engine);
    auto a = batch.Object("a");
    auto b = batch.Object("b");
    Probe& pa = a.Add<Probe>([&](Probe& p) {
        p.journal = &journal;
        p.size = 3;
    });
    // Configured after the first object's component was added, and referring back to it.
    b.Add<Probe>([&](Probe& p) {
        p.journal = &journal;
        p.size = 5;
        p.partner = Ref<Probe>(pa);
    });
    // Closes the circle: a was configured before b had a Probe, so its partner can be set only
    // now. This still counts as configuration because neither has run.
    pa.partner = Ref<Probe>(b.gameObject().GetComponent<Probe>());
    EXPECT_TRUE(journal.empty());  // held: nothing has run
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(engine.Find("a"), nullptr);
    batch.Commit();
    // Awake follows the order of creation. When a runs, b already has its size of 5 but is asleep;
    // when b runs, a is awake.
    EXPECT_EQ(journal, (Journal{"a.Awake size=3 partner=5 asleep targets=0",
                                "b.Awake size=5 partner=3 awake targets=0"}));
    EXPECT_TRUE(a.gameObject().activeInHierarchy());
    EXPECT_EQ(engine.Find("b"), &b.gameObject());
}

TEST(SceneBatch, EveryAwakeOfTheBatchRunsBeforeAnyStart) {
    Journal journal;
    Engine engine;
    {
        SceneBatch batch(engine);
        auto pot = batch.Object("pot").Position({1, 2, 3});
        auto lid = pot.Child("lid").LocalPosition({0, 1, 0});
        Record(pot, journal);
        Record(lid, journal);
        auto stove = batch.Object("stove");
        Record(stove, journal);
        EXPECT_EQ(lid.transform().parent(), &pot.transform());
        // World height of the lid: the pot's 2 plus the local 1.
        EXPECT_FLOAT_EQ(lid.transform().position().y, 3.0f);
    }  // commits on leaving the scope
    EXPECT_EQ(journal, (Journal{"pot.Awake", "pot.OnEnable", "lid.Awake", "lid.OnEnable",
                                "stove.Awake", "stove.OnEnable"}));
    engine.Tick(0.001f);
    // Starts and updates each run for all objects before the next step begins. The frame of 0.001
    // brings no FixedUpdate, which this exact list would otherwise show.
    EXPECT_EQ(journal, (Journal{"pot.Awake", "pot.OnEnable", "lid.Awake", "lid.OnEnable",
                                "stove.Awake", "stove.OnEnable", "pot.Start", "lid.Start",
                                "stove.Start", "pot.Update", "lid.Update", "stove.Update"}));
}

TEST(SceneBatch, InASceneLoadTheLoadRunsEveryAwakeThenSceneLoadedThenEveryStart) {
    Journal journal;
    Engine engine;
    engine.scenes().Register("Kitchen", 0, [&](Engine& e, engine::Scene&) {
        SceneBatch first(e);
        auto a = first.Object("a");
        Record(a, journal);
        // Inside a scene load a commit only ends the batch's hold; the load itself runs the
        // lifecycle once the callback has returned.
        first.Commit();
        EXPECT_TRUE(journal.empty());  // the scene is not live until the load ends
        // Never committed by hand: its destructor does so when the callback returns, so b still
        // takes part in this load.
        SceneBatch second(e);
        auto b = second.Object("b");
        Record(b, journal);
        // Committed switched off, so none of its steps may appear in the journal.
        second.Object("off").Active(false).Add<Recorder>([&](Recorder& r) {
            r.journal = &journal;
            r.label = "off";
        });
    });
    engine.scenes().sceneLoaded().Add([&](engine::Scene&) { journal.push_back("sceneLoaded"); });
    engine.scenes().LoadScene("Kitchen");
    // The starts are already there without a tick, because the load runs them itself after
    // sceneLoaded.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "sceneLoaded",
                                "a.Start", "b.Start"}));
    EXPECT_EQ(engine.scenes().activeScene().name(), "Kitchen");
    EXPECT_EQ(&engine.Find("a")->scene(), &engine.scenes().activeScene());
}

TEST(SceneBatch, AnObjectCommittedOffCreatesItsComponentsWhenFirstSwitchedOn) {
    Journal journal;
    Engine engine;
    SceneBatch batch(engine);
    auto sleeper = batch.Object("sleeper").Active(false);
    auto child = sleeper.Child("child");  // on by its own flag, off below its parent
    Record(sleeper, journal);
    Record(child, journal);
    batch.Commit();
    engine.Tick(0.001f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(sleeper.gameObject().activeSelf());
    EXPECT_TRUE(child.gameObject().activeSelf());
    // Switching the parent on also wakes the child, whose own flag was on all along. Parent and
    // child each finish Awake and OnEnable before the next object begins.
    sleeper.gameObject().SetActive(true);
    EXPECT_EQ(journal,
              (Journal{"sleeper.Awake", "sleeper.OnEnable", "child.Awake", "child.OnEnable"}));
    engine.Tick(0.001f);
    // The four lines from switching on, plus a Start and an Update for each of the two objects.
    EXPECT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[4], "sleeper.Start");
}

TEST(SceneBatch, APrefabNeverRunsItsLifecycleUntilCopied) {
    Journal journal;
    Engine engine;
    // Kept outside the block to show that the template outlives the batch that built it.
    Ref<Probe> templateProbe;
    {
        SceneBatch batch(engine);
        auto prefab = batch.Prefab("Pot").Tag("Cookware");
        prefab.Add<Probe>([&](Probe& p) {
            p.journal = &journal;
            p.size = 2;
            templateProbe = Ref<Probe>(p);
        });
        auto lid = prefab.Child("Lid").LocalPosition({0, 1, 0});
        Record(lid, journal);
        // This Probe gets no journal, so it can be seen only through the pot's line, as the
        // partner of size 7.
        templateProbe->partner = Ref<Probe>(lid.Add<Probe>([&](Probe& p) { p.size = 7; }));
        EXPECT_EQ(batch.heldCount(), 0u);  // templates are never held
        EXPECT_FALSE(lid.held());
        EXPECT_EQ(&lid.gameObject().scene(), &engine.scenes().assetScene());
    }
    engine.Run(3, 0.01f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine.Find("Pot"), nullptr);

    // Copies the template and runs the copy's Awake before returning, so the journal is filled
    // without a tick.
    GameObject& copy =
        engine::Object::Instantiate(templateProbe->gameObject(), {5, 0, 0}, glm::quat(1, 0, 0, 0));
    // The copied root gets the (Clone) suffix while the lid keeps its name. The partner shows as 7
    // and asleep, so references and fields are set before the first Awake of the copy.
    EXPECT_EQ(journal, (Journal{"Pot(Clone).Awake size=2 partner=7 asleep targets=0", "Lid.Awake",
                                "Lid.OnEnable"}));
    EXPECT_TRUE(copy.CompareTag("Cookware"));
    // Running the copy must leave the template untouched.
    EXPECT_FALSE(templateProbe->awoken);
    // The copy's reference follows the copied lid.
    EXPECT_EQ(copy.GetComponent<Probe>()->partner.get(),
              copy.transform().GetChild(0).gameObject().GetComponent<Probe>());
}

TEST(SceneBatch, ABatchLeftByAnExceptionIsDestroyedWithoutRunning) {
    Journal journal;
    Engine engine;
    Ref<GameObject> made;
    try {
        // Leaving the scope normally would commit. When an exception unwinds it, the destructor
        // has to discard the half-built objects instead, so that none of them runs with incomplete
        // data.
        SceneBatch batch(engine);
        auto half = batch.Object("half");
        Record(half, journal);
        // A Ref can still be asked about the object after the batch and the object are gone.
        made = Ref<GameObject>(half.gameObject());
        throw std::runtime_error("bad data");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(made);  // destroyed at the end of the frame
    engine.Tick(0.001f);
    EXPECT_FALSE(made);
    EXPECT_TRUE(journal.empty());
}

TEST(SceneBatch, ObjectsBelowALiveParentWaitForTheCommit) {
    Journal journal;
    Engine engine;
    SceneBatch rigBatch(engine);
    auto anchor = rigBatch.Object("anchor");
    // Makes the anchor live, so the next batch adds its object below a parent that is already
    // running.
    rigBatch.Commit();
    SceneBatch handBatch(engine);
    auto hand = handBatch.Object("hand", anchor.transform()).LocalPosition({0, 0, 1}).Layer(3);
    Record(hand, journal);
    EXPECT_TRUE(hand.held());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(hand.transform().parent(), &anchor.transform());
    handBatch.Commit();
    EXPECT_FALSE(hand.held());
    EXPECT_EQ(hand.gameObject().layer(), 3);
    // Awake and OnEnable appear only after the commit: a live parent does not wake a held child
    // early.
    EXPECT_EQ(journal, (Journal{"hand.Awake", "hand.OnEnable"}));
    // A committed object's builder switches it directly.
    hand.Active(false);
    EXPECT_EQ(journal.back(), "hand.OnDisable");
}

// What a content loader does: component types by name, fields and references set from data, all
// before any Awake of the batch.
TEST(SceneBatch, BuildsFromNamesWithFieldsAndReferencesSetBeforeAnyAwake) {
    Journal journal;
    Engine engine;
    engine::ComponentRegistry registry;
    registry.Register<Probe>("Probe");
    // A name can be registered once; a duplicate throws instead of replacing the first type, and
    // an unknown name throws when its factory is asked for.
    EXPECT_THROW(registry.Register<Probe>("Probe"), std::invalid_argument);
    EXPECT_THROW((void)registry.Factory("Oven"), std::invalid_argument);
    EXPECT_TRUE(registry.Contains("Probe"));

    SceneBatch batch(engine);
    std::vector<engine::ObjectBuilder> made;
    for (const char* name : {"first", "second"}) {
        made.push_back(batch.Object(name));
        engine::Component& probe = made.back().Add(registry.Factory("Probe"));
        // Adding through a factory gives back the base class, so the cast is needed to reach the
        // Probe's own members.
        dynamic_cast<Probe&>(probe).journal = &journal;
        engine::SetField(probe, "size", 4.0f);
    }
    engine::Component& first = *made[0].gameObject().GetComponent<Probe>();
    engine::Component& second = *made[1].gameObject().GetComponent<Probe>();
    engine::PointField(first, "partner", &second);
    engine::Object* const targets[] = {&made[0].gameObject(), &made[1].gameObject()};
    // A list field takes an array of object pointers, so targets receives two entries in this
    // order.
    engine::PointField(second, "targets", targets);

    // Wrong names and types fail and leave the field as it was.
    EXPECT_THROW(engine::SetField(first, "size", 4), std::invalid_argument);
    EXPECT_THROW(engine::SetField(first, "colour", 1.0f), std::invalid_argument);
    EXPECT_THROW(engine::PointField(first, "partner", &made[1].gameObject()),
                 std::invalid_argument);
    EXPECT_THROW(engine::PointField(first, "size", &second), std::invalid_argument);
    EXPECT_EQ(dynamic_cast<Probe&>(first).partner.get(), &second);
    ASSERT_TRUE(engine::FindField(first, "size"));
    EXPECT_FALSE(engine::FindField(first, "colour"));

    EXPECT_TRUE(journal.empty());
    batch.Commit();
    // The first sees the second's size of 4 before that one has run. The second has no partner, so
    // that part is missing, but it has both targets.
    EXPECT_EQ(journal, (Journal{"first.Awake size=4 partner=4 asleep targets=0",
                                "second.Awake size=4 targets=2"}));
    EXPECT_EQ(dynamic_cast<Probe&>(second).targets[1].get(), &made[1].gameObject());
    // Copies made from a registered type are of that type.
    GameObject& copy = engine::Object::Instantiate(made[0].gameObject());
    ASSERT_NE(copy.GetComponent<Probe>(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetComponent<Probe>()->size, 4.0f);
    // Pointing a field at null clears the reference.
    engine::PointField(first, "partner", nullptr);
    EXPECT_FALSE(dynamic_cast<Probe&>(first).partner);
}
