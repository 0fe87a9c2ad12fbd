/*
 * Drives a ContentLibrary with JSON held in the tests and checks the objects it builds, the text
 * it dumps back and the exact fault lines it gives for input it refuses. Recorder, Spice and Mood
 * are registered beside the engine's own content, and the fixture pairs a fresh Engine with a
 * library over that shared registry. The usual path is asset text first, then scene text, then a
 * load through the SceneManager or a direct BuildScene, after which a test looks at live objects
 * or at Faults(). Header and syntax faults show when the text is added, faults inside objects when
 * the scene is built. Faults stay in the library until ClearFaults, so loops over bad inputs clear
 * them before each case.
 */
#include "engine/content/ContentLibrary.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/content/ContentRegistry.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

using engine::ContentLibrary;
using engine::ContentRegistry;
using engine::GameObject;

// A data asset of the tests' own.
struct Spice {
    // May be left out of the JSON, in which case the asset's id is taken: "salt" in kSpices gets
    // the name "salt".
    std::string name;
    // The check registered in TestRegistry refuses values below zero; zero itself, the default,
    // passes.
    float heat = 0.0f;
};

// Registered without a name for the type, so a fault shows its C++ name, "(anonymous
// namespace)::Mood". Renaming the enum or moving it to another namespace changes the expected
// fault texts below.
enum class Mood : int { Calm = 0, Busy = 1 };

// A component with a field of every kind the format knows, and operations that record calls.
class Recorder : public engine::Component {
public:
    // A plain struct used as a vector element. It is no Component, so it brings its own Fields and
    // RemapReferences for the format to read it and for its references to be reached.
    struct Shelf {
        std::string label;
        std::vector<engine::Ref<GameObject>> items;
        void Fields(engine::FieldVisitor& visit) { visit("label", label)("items", items); }
        // Passes each item on to the remap, so that references held inside a shelf follow when the
        // objects they name are mapped to others. A new reference member of Shelf has to be
        // handled here as well as in Fields.
        void RemapReferences(const engine::ObjectRemap& remap) {
            // Bound by non-const reference, so that Remap works on the stored element and not on a
            // copy.
            for (auto& i : items) engine::FieldTraits<engine::Ref<GameObject>>::Remap(i, remap);
        }
    };

    // A member from here on is part of the format only if Fields() visits it; a JSON key that
    // Fields() does not name is refused as "Recorder has no field".
    bool flag = false;
    int count = 0;
    float amount = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    // glm's constructor takes w first, so this is the identity and not a half turn about x.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    engine::Ref<GameObject> object;
    // Given as the path of an object, like the field above, but holds that object's transform.
    engine::Ref<engine::Transform> anchor;
    // The path must lead to an object that has a Recorder; a path to an object without one is a
    // fault on this field.
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<Recorder>> peers;
    // Points at the library's own asset, so two fields naming "pepper" hold equal pointers.
    std::shared_ptr<Spice> spice;
    std::vector<std::shared_ptr<Spice>> spices;
    std::vector<Shelf> shelves;
    // Passes no argument, so a call in this list that asks for "$event" is a fault.
    engine::EventList<> onPoke;
    // Hands its float to calls whose argument is "$event"; calls with a fixed argument in the same
    // list get that one instead.
    engine::EventList<float> onScore;

    // Not visited by Fields(), so it is neither loaded nor dumped. Operations append one entry
    // each, which makes its order the order of the calls.
    std::vector<std::string> calls;

    void Note(const std::string& text) { calls.push_back("Note " + text); }
    void Poke() { calls.push_back("Poke"); }
    // std::to_string writes six decimals, so 0.75 is recorded as "Take 0.750000".
    void Take(float value) { calls.push_back("Take " + std::to_string(value)); }
    void Switch(bool on) { calls.push_back(std::string("Switch ") + (on ? "on" : "off")); }
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }

    // Registration gives the library just the class name, so what can be loaded into or dumped
    // from a Recorder is described here, once for both directions. The members are handed over by
    // reference, and the strings are the keys used in the JSON.
    void Fields(engine::FieldVisitor& visit) override {
        // Alias belongs to the field visited just before it: "whenPoked" is a second key for
        // onPoke, and kScene uses it. Giving both keys in one component is a fault that names the
        // field "onPoke". Another visit placed between the two would move the alias to the wrong
        // field.
        visit("flag", flag)("count", count)("amount", amount)("label", label)("offset", offset)(
            "turn", turn)("mood", mood)("object", object)("anchor", anchor)("peer", peer)(
            "peers", peers)("spice", spice)("spices", spices)("shelves", shelves)("onPoke", onPoke)
            .Alias("whenPoked")("onScore", onScore);
    }
};

// Builds the registry on the first call and keeps it for the whole run in a function-local static.
// It is const from then on, so the libraries of all tests can share it without one test changing
// it for another.
const ContentRegistry& TestRegistry() {
    static const ContentRegistry registry = [] {
        ContentRegistry r;
        // Brings in the engine's classes that the JSON below names, such as BoxCollider,
        // MeshFilter and AudioSource, which nothing else here registers.
        engine::RegisterEngineContent(r);
        r.Component<Recorder>("Recorder");
        // The argument an operation takes follows from the member function's parameter: Poke has
        // none, so giving it one is a fault, while Pick needs an integer and refuses the string
        // "four".
        r.Operation("Recorder.Note", &Recorder::Note);
        r.Operation("Recorder.Poke", &Recorder::Poke);
        r.Operation("Recorder.Take", &Recorder::Take);
        r.Operation("Recorder.Switch", &Recorder::Switch);
        r.Operation("Recorder.Pick", &Recorder::Pick);
        // Two names are given: "spices" is the key of the array in an asset file, "spice" is the
        // word that faults use for one entry. The first lambda does for Spice what Fields() does
        // for a component; the second checks an asset after its fields are read.
        r.Asset<Spice>(
            "spices", "spice",
            [](Spice& s, engine::FieldVisitor& visit) { visit("name", s.name)("heat", s.heat); },
            [](const Spice& s, const std::function<void(std::string)>& fault) {
                // Calling fault() is enough to refuse the whole file. The text uses the name,
                // which is the id where none was given, hence 'spice "salt" has a negative heat'.
                if (s.heat < 0) fault("spice \"" + s.name + "\" has a negative heat");
            });
        // These strings are what the JSON holds: Mood::Busy is read from "Busy" and dumped as
        // "Busy". A string that is not listed, such as "Angry", is a fault.
        r.Enum<Mood>({{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
        return r;
    }();
    return registry;
}

// "salt" has no name, and Jar refers to "pepper" from the same file.
// AnAssetFileWithAFaultAddsNothing searches this text for the heat of salt as spelled here, so a
// change of that spelling makes find() return npos and the replace throw.
constexpr const char* kSpices = R"({
  "spices": [
    {"id": "pepper", "name": "Pepper", "heat": 3},
    {"id": "salt", "heat": 0.5}
  ],
  "prefabs": [
    {"name": "Jar", "components": [{"class": "Recorder", "fields": {"spice": "pepper"}}],
     "children": [{"name": "Lid", "position": [0, 0.1, 0]}]}
  ]
})";

// Names "Shelf/Box" in the components of Shelf before the children are listed, so references have
// to be resolved after the objects exist. Tests depend on the order here: children 0, 1 and 2 are
// Box, Jar1 and Off, and the Recorder is component 1 of Shelf, which shows in fault pointers.
// Assets are written both ways the format takes, as {"asset": "pepper"} and as a bare id.
constexpr const char* kScene = R"({
  "scene": "Pantry",
  "buildIndex": 3,
  "objects": [
    {"name": "Shelf", "tag": "Environment", "layer": 2, "position": [1, 2, 3],
     "euler": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"class": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 0.25, 1]}},
       {"class": "Recorder", "fields": {
         "flag": true, "count": -7, "amount": 2, "label": "top", "offset": [0.5, 0, -1],
         "turn": [0, 0, 0, 1], "mood": "Busy",
         "object": {"ref": "Shelf/Box"}, "anchor": {"ref": "Shelf/Box"},
         "peer": {"ref": "Shelf/Box"}, "peers": [{"ref": "Shelf/Box"}, {"ref": "Shelf"}],
         "spice": {"asset": "pepper"}, "spices": ["pepper", "salt"],
         "shelves": [{"label": "low", "items": [{"ref": "Shelf/Box"}]}],
         "whenPoked": [
           {"target": "Shelf/Box", "operation": "Recorder.Poke"},
           {"target": "Shelf/Box", "operation": "Recorder.Note", "argument": "poked"},
           {"target": "Shelf/Box", "operation": "GameObject.SetActive", "argument": false}
         ],
         "onScore": [
           {"target": "Shelf/Box", "operation": "Recorder.Take", "argument": "$event"},
           {"target": "Shelf/Box", "operation": "Recorder.Pick", "argument": 4},
           {"target": "Shelf/Box", "operation": "Recorder.Switch", "argument": true}
         ]}}
     ],
     "children": [
       {"name": "Box", "active": true, "components": [{"class": "Recorder", "enabled": false}]},
       {"name": "Jar1", "instance": {"prefab": "Jar"}, "position": [0, 1, 0]},
       {"name": "Off", "active": false}
     ]}
  ]
})";

struct ContentLibraryTest : ::testing::Test {
    // Declared first, because the log capture and the library are both constructed from it;
    // members are destroyed in reverse order, so the engine also outlives them.
    engine::Engine engine;
    engine::LogCapture log{engine.logSource()};
    ContentLibrary library{engine, TestRegistry()};

    // Gives the faults in the library's order, each as the line it prints: file, JSON pointer and
    // message. A fault of the file as a whole has no pointer, as in "s.json: expected an object,
    // got an array".
    std::vector<std::string> Faults() const {
        std::vector<std::string> out;
        for (const auto& f : library.faults()) out.push_back(f.ToString());
        return out;
    }
    // Returns void because gtest's fatal assertions return without a value; a failure leaves this
    // function, not the test that called it.
    void LoadPantry() {
        // The assets have to be in before the scene is built, since kScene names pepper, salt and
        // the prefab Jar.
        ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"))
            << ::testing::PrintToString(Faults());
        ASSERT_TRUE(library.AddSceneText(kScene, "pantry.json"))
            << ::testing::PrintToString(Faults());
        // AddSceneText registers the scene and reads its header; the objects are made by this
        // load. A fault inside an object would therefore show up from here on, which is why
        // Faults() is looked at afterwards.
        engine.scenes().LoadScene("Pantry");
        ASSERT_THAT(Faults(), ::testing::IsEmpty());
    }
};

TEST_F(ContentLibraryTest, BuildsObjectsPosesComponentsAndFields) {
    LoadPantry();
    GameObject* shelf = engine.Find("Shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->tag(), "Environment");
    EXPECT_EQ(shelf->layer(), 2);
    EXPECT_EQ(shelf->transform().localPosition(), glm::vec3(1, 2, 3));
    // The angle went through a float quaternion and back, so it is compared with a tolerance,
    // unlike the position and scale, which are taken as written.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(shelf->transform().localRotation()).y), 90.0f, 1e-3);
    EXPECT_EQ(shelf->transform().localScale(), glm::vec3(2, 2, 2));

    auto* box = shelf->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // 0.5, 0.25 and 1 have exact float values, so an exact comparison holds.
    EXPECT_EQ(box->size(), glm::vec3(0.5f, 0.25f, 1.0f));

    auto* r = shelf->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->count, -7);
    EXPECT_EQ(r->amount, 2.0f);
    EXPECT_EQ(r->label, "top");
    EXPECT_EQ(r->offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(r->mood, Mood::Busy);

    // Children keep the order of the JSON, so index 0 is Box.
    GameObject& boxObject = shelf->transform().GetChild(0).gameObject();
    auto* boxRecorder = boxObject.GetComponent<Recorder>();
    ASSERT_NE(boxRecorder, nullptr);
    // "enabled": false switches off the component alone; the object that carries it stays active,
    // which the event test below relies on.
    EXPECT_FALSE(boxRecorder->enabled());
    // object, anchor and peer are all given as {"ref": "Shelf/Box"}. The type of the field decides
    // what is stored: the object, its transform or its Recorder.
    EXPECT_EQ(r->object.get(), &boxObject);
    EXPECT_EQ(r->anchor.get(), &boxObject.transform());
    EXPECT_EQ(r->peer.get(), boxRecorder);
    ASSERT_EQ(r->peers.size(), 2u);
    EXPECT_EQ(r->peers[0].get(), boxRecorder);
    // The reference "Shelf" leads back to the object being built. Shelf has a BoxCollider before
    // its Recorder, so the component is chosen by type and not by position.
    EXPECT_EQ(r->peers[1].get(), r);
    ASSERT_EQ(r->shelves.size(), 1u);
    EXPECT_EQ(r->shelves[0].label, "low");
    EXPECT_EQ(r->shelves[0].items.at(0).get(), &boxObject);

    GameObject& off = shelf->transform().GetChild(2).gameObject();
    EXPECT_EQ(off.name(), "Off");
    EXPECT_FALSE(off.activeSelf());
}

// Checks identity rather than equal contents: an asset is one object wherever it is named, while a
// prefab is a template that instances are copied from.
TEST_F(ContentLibraryTest, AssetsAreInternedByIdAndPrefabsAreTemplates) {
    LoadPantry();
    auto pepper = library.Find<Spice>("pepper");
    ASSERT_NE(pepper, nullptr);
    EXPECT_EQ(pepper->name, "Pepper");
    EXPECT_EQ(pepper->heat, 3.0f);
    EXPECT_EQ(library.Find<Spice>("salt")->name, "salt");  // a name defaults to the id

    auto* r = engine.Find("Shelf")->GetComponent<Recorder>();
    // shared_ptr equality compares addresses, so an equal copy of the spice would fail here.
    EXPECT_EQ(r->spice, pepper);
    ASSERT_EQ(r->spices.size(), 2u);
    EXPECT_EQ(r->spices[0], pepper);
    EXPECT_EQ(r->spices[1], library.Find<Spice>("salt"));

    GameObject* jarTemplate = library.FindPrefab("Jar");
    ASSERT_NE(jarTemplate, nullptr);
    // The template lives in a scene of kind Assets, apart from the scene that was loaded.
    EXPECT_EQ(jarTemplate->scene().kind(), engine::Scene::Kind::Assets);
    GameObject& jar = engine.Find("Shelf")->transform().GetChild(1).gameObject();
    // The name and position come from the scene's entry for the instance; the Recorder and the
    // child Lid come from the prefab, whose own root is named "Jar".
    EXPECT_EQ(jar.name(), "Jar1");
    EXPECT_NE(&jar, jarTemplate);
    EXPECT_EQ(jar.transform().localPosition(), glm::vec3(0, 1, 0));
    ASSERT_EQ(jar.transform().childCount(), 1);
    EXPECT_EQ(jar.transform().GetChild(0).gameObject().name(), "Lid");
    // Instantiating copies the component but not the asset it points at, so the instance shares
    // pepper with the library.
    EXPECT_EQ(jar.GetComponent<Recorder>()->spice, pepper);
}

// The lists sit on Shelf's Recorder and their calls land on the Recorder of Box, so the recorded
// lines are read from the target and not from the sender.
TEST_F(ContentLibraryTest, EventListsCallRegisteredOperations) {
    LoadPantry();
    auto* r = engine.Find("Shelf")->GetComponent<Recorder>();
    GameObject& boxObject = engine.Find("Shelf")->transform().GetChild(0).gameObject();
    auto* target = boxObject.GetComponent<Recorder>();
    // The last call in "whenPoked" switches Box off, so Box has to be on beforehand for the final
    // check to prove anything.
    ASSERT_TRUE(boxObject.activeSelf());

    // Take receives 0.75 through "$event", while Pick and Switch receive the 4 and true written in
    // the scene. The target Recorder is disabled and is called all the same.
    r->onScore.Invoke(0.75f);
    EXPECT_THAT(target->calls, ::testing::ElementsAre("Take 0.750000", "Pick 4", "Switch on"));
    // Emptied so that the next comparison sees the calls of onPoke alone.
    target->calls.clear();
    r->onPoke.Invoke();
    // onPoke makes three calls but two are recorded: GameObject.SetActive leaves no line in calls,
    // so its effect is read from the object itself.
    EXPECT_THAT(target->calls, ::testing::ElementsAre("Poke", "Note poked"));
    EXPECT_FALSE(boxObject.activeSelf());
}

TEST_F(ContentLibraryTest, SceneManagerLoadsByNameAndBuildIndex) {
    ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
    ASSERT_TRUE(library.AddSceneText(kScene, "pantry.json"));
    EXPECT_TRUE(engine.scenes().IsRegistered("Pantry"));
    // 3 is the "buildIndex" written in kScene and not a position in a list, since this is the one
    // scene added.
    engine.scenes().LoadScene(3);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Pantry");
    EXPECT_NE(engine.Find("Shelf"), nullptr);
}

// Compares one dump with the dump of its reloaded scene. kScene cannot be the yardstick, as a dump
// does not repeat its input word for word: "euler", for one, comes back as "rotation".
TEST_F(ContentLibraryTest, DumpLoadDumpIsTheSame) {
    LoadPantry();
    const std::string first = library.DumpScene(engine.scenes().activeScene(), "Pantry");
    EXPECT_THAT(first, ::testing::HasSubstr("\"operation\": \"Recorder.Take\""));
    EXPECT_THAT(first, ::testing::HasSubstr("\"argument\": \"$event\""));
    EXPECT_THAT(first, ::testing::HasSubstr("\"mood\": \"Busy\""));

    // The dump loads as a scene of its own name in a second engine with the same assets.
    engine::Engine second;
    // A library of its own is needed, because the first has "Pantry" registered and would refuse
    // the name a second time.
    ContentLibrary copy(second, TestRegistry());
    ASSERT_TRUE(copy.LoadAssetsText(kSpices, "spices.json"));
    ASSERT_TRUE(copy.AddSceneText(first, "dump.json")) << copy.faults().size();
    second.scenes().LoadScene("Pantry");
    // The streamed message is evaluated only if the assertion fails, that is when there is at
    // least one fault, so front() has an element to return.
    ASSERT_TRUE(copy.faults().empty()) << copy.faults().front().ToString();
    EXPECT_EQ(copy.DumpScene(second.scenes().activeScene(), "Pantry"), first);
}

// A rotation given as Euler angles dumps as the quaternion it became, and that quaternion loads
// back bit for bit: dump → load → dump is the same text, for angles whose quaternion is not of
// length 1 exactly in floats (normalising it again would move its last bits). A quaternion given
// as such is normalised once, also one too long or short to normalise in floats.
TEST_F(ContentLibraryTest, RotationsDumpLoadAndDumpToTheSameText) {
    // Pairs of key and value as JSON text, pasted into the scene unquoted. With 1e20, the square
    // 1e40 is past the largest float, about 3.4e38, and with 1e-25 the square 1e-50 becomes zero,
    // so a squared length taken in floats is of no use for either. The all-zero quaternion has no
    // direction at all and must still come out as a rotation of length 1.
    const std::vector<std::pair<std::string, std::string>> rotations = {
        {"euler", "[0.1, 0.2, 0.3]"},
        {"euler", "[33.3, 66.6, 99.9]"},
        {"euler", "[-179.99, 359.99, 720.5]"},
        {"euler", "[1e-6, 45, 1e6]"},
        {"euler", "[89.999, 90.001, -0.0001]"},
        {"euler", "[12.345678, 98.765432, 45.678901]"},
        {"euler", "[270, 180, 90]"},
        {"euler", "[1234.5678, -987.654, 0.5]"},
        {"euler", "[7, 11, 13]"},
        {"euler", "[-45.5, 30.25, 60.125]"},
        {"euler", "[0, 0, 1e-30]"},
        {"euler", "[359.999, 359.999, 359.999]"},
        {"euler", "[0, 0, 20]"},
        {"euler", "[0, 0, 30]"},
        {"euler", "[17.6746826, 133.358063, -134.443069]"},
        {"euler", "[-49.8970337, 42.2566833, -30.8125305]"},
        {"euler", "[237.314453, -298.768188, 236.985779]"},
        {"rotation", "[0, 0.7071, 0, 0.7071]"},
        {"rotation", "[0.5, 0.5, 0.5, 0.5]"},
        {"rotation", "[2, 0, 0, 0]"},
        {"rotation", "[1e20, 0, 0, 1e20]"},
        {"rotation", "[1e-25, 0, 0, 1e-25]"},
        {"rotation", "[0, 0, 0, 0]"},
    };
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        const auto& [key, value] = rotations[i];
        SCOPED_TRACE(key + " " + value);
        const std::string name = "Turned" + std::to_string(i);
        // Index 0 is the text made below, 1 is its dump and 2 is the dump of that dump.
        std::string dumps[3];
        // Parent A and child B get the same rotation, so a mix-up of local and world rotation
        // would show in B. For the first pair the text has "euler": [0.1, 0.2, 0.3] on both
        // objects of scene "Turned0".
        dumps[0] = R"({"scene": ")" + name + R"(", "objects": [{"name": "A", ")" + key + R"(": )" +
                   value + R"(, "children": [{"name": "B", ")" + key + R"(": )" + value + "}]}]}";
        // Round 1 reads dumps[0] and writes dumps[1]; round 2 reads dumps[1] and writes dumps[2].
        // Each round has a new engine and library, so the same scene name can be registered again.
        for (int round = 1; round < 3; ++round) {
            engine::Engine loading;
            ContentLibrary copy(loading, TestRegistry());
            ASSERT_TRUE(copy.AddSceneText(dumps[round - 1], "turned.json"))
                << ::testing::PrintToString(copy.faults().front().ToString());
            // The batch is not committed, yet its objects are already in the active scene, where
            // the loop and the dump below find them.
            engine::SceneBatch batch(loading);
            ASSERT_TRUE(copy.BuildScene(name, batch));
            for (GameObject* go : loading.AllGameObjects(true)) {
                const glm::quat q = go->transform().localRotation();
                // The dot product of q with itself is its squared length. The margin admits
                // quaternions that are off 1 in their last bits, which are the ones a second
                // normalising would alter.
                EXPECT_NEAR(glm::dot(q, q), 1.0f, 1e-6f) << go->name();
            }
            dumps[round] = copy.DumpScene(loading.scenes().activeScene(), name);
            // Has to come after the dump, since it takes away the objects the dump describes.
            batch.Discard();
        }
        EXPECT_THAT(dumps[1], ::testing::HasSubstr("\"rotation\""));
        // dumps[0] is left out of the comparison because it may hold Euler angles or a quaternion
        // not yet normalised.
        EXPECT_EQ(dumps[2], dumps[1]);
    }
}

}  // namespace

namespace {

// A scene that can be added but not built. The test wraps the objects in a header of its own, so a
// case spells out just the array.
struct FaultCase {
    const char* what;
    std::string objects;  // the scene's "objects" array
    // Compared in order. Within a component's "fields" the order is that of the JSON and not of
    // Recorder::Fields: in "wrong value types" the fault of "flag" follows those of "count" and
    // "label", although Fields() visits flag first.
    std::vector<std::string> faults;
};

// Each scene is refused with exactly these lines, and builds nothing.
TEST_F(ContentLibraryTest, EveryFaultOfASceneIsNamedWithItsPointer) {
    // Pointers count from 0, so "/components/1" is the second component. Where a fault sits
    // depends on its kind: a path that finds nothing is reported at ".../peer/ref", an object
    // without the wanted component at ".../peer". The integer 4294967296 is 2 to the power 32 and
    // would become 0 if cut down to 32 bits, so the range has to be checked before narrowing. In
    // "object faults" the unknown key comes before the bad name, although the name stands first in
    // the text.
    const std::vector<FaultCase> cases = {
        {"unknown class",
         R"([{"name": "A", "components": [{"class": "Recordr"}]}])",
         {R"(t.json: /objects/0/components/0/class: unknown component class "Recordr")"}},
        {"unknown field",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"flags": true}}]}])",
         {R"(t.json: /objects/0/components/0/fields/flags: Recorder has no field "flags")"}},
        {"field given by both of its names",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"onPoke": [], "whenPoked": []}}]}])",
         {R"(t.json: /objects/0/components/0/fields/whenPoked: the field "onPoke" is given twice)"}},
        {"unknown operation",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"onPoke": [{"target": "A", "operation": "Recorder.Pokee"}]}}]}])",
         {R"(t.json: /objects/0/components/0/fields/onPoke/0/operation: unknown operation "Recorder.Pokee")"}},
        {"reference to nothing",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"peer": {"ref": "A/Nowhere"}}}]}])",
         {R"(t.json: /objects/0/components/0/fields/peer/ref: no object at "A/Nowhere")"}},
        {"reference of the wrong type",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"peer": {"ref": "B"}}}]}, {"name": "B"}])",
         {R"(t.json: /objects/0/components/0/fields/peer: object "B" has no Recorder)"}},
        {"reference choosing a class the field does not take",
         R"([{"name": "A", "components": [{"class": "BoxCollider"}, {"class": "Recorder", "fields": {"peer": {"ref": "A", "component": "BoxCollider"}}}]}])",
         {R"(t.json: /objects/0/components/1/fields/peer/component: BoxCollider is not a Recorder)"}},
        {"ambiguous path",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"object": {"ref": "A/Box"}}}], "children": [{"name": "Box"}, {"name": "Box"}]}])",
         {R"(t.json: /objects/0/components/0/fields/object/ref: "A/Box" names 2 objects)"}},
        {"wrong value types",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"count": 1.5, "label": 3, "flag": "yes", "offset": [1, 2], "peers": {"ref": "A"}}}]}])",
         {R"(t.json: /objects/0/components/0/fields/count: expected an integer, got a number)",
          R"(t.json: /objects/0/components/0/fields/label: expected a string, got an integer)",
          R"(t.json: /objects/0/components/0/fields/flag: expected a bool, got a string)",
          R"(t.json: /objects/0/components/0/fields/offset: expected an array of 3 numbers, got one of 2)",
          R"(t.json: /objects/0/components/0/fields/peers: expected an array, got an object)"}},
        {"integer out of range",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"count": 4294967296}}]}])",
         {R"(t.json: /objects/0/components/0/fields/count: integer 4294967296 is out of range)"}},
        {"unknown asset and enumerator",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"spices": ["pepper", "cumin"], "mood": "Angry"}}]}])",
         {R"(t.json: /objects/0/components/0/fields/spices/1: unknown spice "cumin")",
          R"(t.json: /objects/0/components/0/fields/mood: unknown (anonymous namespace)::Mood "Angry")"}},
        {"calls that cannot be made",
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {
              "onPoke": [{"target": "B", "operation": "Recorder.Poke"},
                         {"target": "A", "operation": "Recorder.Pick"},
                         {"target": "A", "operation": "Recorder.Pick", "argument": "four"},
                         {"target": "A", "operation": "Recorder.Poke", "argument": 1},
                         {"target": "A", "operation": "Recorder.Take", "argument": "$event"},
                         {"target": "A"}],
              "onScore": [{"target": "A", "operation": "Recorder.Switch", "argument": "$event"}]}}]},
            {"name": "B"}])",
         {R"(t.json: /objects/0/components/0/fields/onPoke/0/target: object "B" has no Recorder for Recorder.Poke)",
          R"(t.json: /objects/0/components/0/fields/onPoke/1: Recorder.Pick needs an integer)",
          R"(t.json: /objects/0/components/0/fields/onPoke/2/argument: expected an integer, got a string)",
          R"(t.json: /objects/0/components/0/fields/onPoke/3/argument: Recorder.Poke takes no argument)",
          R"(t.json: /objects/0/components/0/fields/onPoke/4/argument: this list passes no argument for "$event")",
          R"(t.json: /objects/0/components/0/fields/onPoke/5: a call needs an operation)",
          R"(t.json: /objects/0/components/0/fields/onScore/0/argument: Recorder.Switch takes a bool, the list passes a number)"}},
        {"object faults",
         R"([{"name": "A/B", "colour": "red", "rotation": [0, 0, 0, 1], "euler": [0, 0, 0]},
             {"tag": "x"}, 7, {"name": "C", "components": [{"enabled": true}], "children": {}}])",
         {R"(t.json: /objects/0/colour: unknown key "colour")",
          R"(t.json: /objects/0/name: an object's name may not hold "/": "A/B")",
          R"(t.json: /objects/0/euler: give either "rotation" or "euler", not both)",
          R"(t.json: /objects/1: an object needs a name)",
          R"(t.json: /objects/2: expected an object, got an integer)",
          R"(t.json: /objects/3/components/0: a component needs a class)",
          R"(t.json: /objects/3/children: expected an array, got an object)"}},
        {"instance of a missing prefab",
         R"([{"name": "A", "instance": {"prefab": "Crate"}}])",
         {R"(t.json: /objects/0/instance/prefab: no prefab part at "Crate")"}},
    };
    // With pepper known, the case that lists "pepper" and "cumin" yields one asset fault, for
    // cumin.
    ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Scene names are taken once per library, so each case gets its own: T0, T1 and so on.
        const std::string name = "T" + std::to_string(i);
        library.ClearFaults();
        // Succeeds for all cases: the JSON parses and the header is in order, and the objects are
        // examined by BuildScene.
        ASSERT_TRUE(library.AddSceneText(
            R"({"scene": ")" + name + R"(", "objects": )" + cases[i].objects + "}", "t.json"));
        EXPECT_FALSE(library.BuildScene(name));
        EXPECT_THAT(Faults(), ::testing::ElementsAreArray(cases[i].faults));
    }
    engine.Tick(0.01f);
    // The Jar template from kSpices is held by the library at this point and must not be listed
    // either, so an empty list shows that templates stay out of AllGameObjects too.
    for (GameObject* go : engine.AllGameObjects(true)) ADD_FAILURE() << "built: " << go->name();
}

// Unlike in FaultCase, the text is a whole file, since here the header or the JSON itself is what
// fails.
struct FileFaultCase {
    const char* what;
    std::string text;
    std::vector<std::string> faults;
};

// Files refused as a whole, before any object is made.
TEST_F(ContentLibraryTest, FilesThatDoNotReadAreRefusedWithEveryFault) {
    const std::vector<FileFaultCase> scenes = {
        {"bad JSON",
         "{\"scene\": \"X\",\n  \"objects\": [}",
         {"s.json: bad JSON: parse error at line 2, column 15: syntax error while parsing value - "
          "unexpected '}'; expected '[', '{', or a literal"}},
        {"a key twice",
         R"({"scene": "X", "objects": [{"name": "A", "name": "B"}]})",
         {R"(s.json: /objects/0/name: the key "name" is given twice)"}},
        {"too deep",
         R"({"scene": "X", "objects": )" + std::string(70, '[') + std::string(70, ']') + "}",
         {"s.json: /objects" +
          [] {
              std::string zeros;
              for (int i = 0; i < 62; ++i) zeros += "/0";
              return zeros;
          }() +
          ": nested deeper than 64 levels"}},
        {"not an object", "[1]", {"s.json: expected an object, got an array"}},
        {"header faults",
         R"({"buildIndex": "one", "uses": "spices.json", "extra": 1})",
         {R"(s.json: /extra: unknown key "extra")", R"(s.json: a scene file needs a "scene" name)",
          "s.json: /buildIndex: expected an integer, got a string",
          "s.json: /uses: expected an array, got a string"}},
        {"a name taken",
         R"({"scene": "Pantry"})",
         {R"(s.json: /scene: the scene "Pantry" is registered already)"}},
        {"a build index taken",
         R"({"scene": "Cellar", "buildIndex": 3})",
         {R"(s.json: /buildIndex: the build index 3 is taken by the scene "Pantry")"}},
        {"a number past a double's range",
         R"({"scene": "X", "buildIndex": 1e400})",
         {"s.json: bad JSON: number overflow parsing '1e400'"}},
        {"uses a file that is not there",
         R"({"scene": "Y", "uses": ["missing.json"]})",
         {R"(s.json: /uses/0: "missing.json": no such file)"}},
    };
    ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
    // Registers the name "Pantry" and the build index 3 that two of the cases collide with.
    ASSERT_TRUE(library.AddSceneText(kScene, "pantry.json"));
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.what);
        library.ClearFaults();
        EXPECT_FALSE(library.AddSceneText(c.text, "s.json"));
        EXPECT_THAT(Faults(), ::testing::ElementsAreArray(c.faults));
    }
    // None of the refused scenes left its name behind.
    EXPECT_THAT(library.sceneNames(), ::testing::ElementsAre("Pantry"));

    // Duplicates are found within the file (cumin, Box) and against what kSpices already loaded
    // (pepper, Jar). In "asset faults" entry 3 is reported before the negative heat of entry 2:
    // the shape and id of all entries are checked first, then the fields and the registered check,
    // entry by entry.
    const std::vector<FileFaultCase> assets = {
        {"duplicate ids and prefabs",
         R"({"spices": [{"id": "cumin"}, {"id": "cumin"}, {"id": "pepper"}],
             "prefabs": [{"name": "Box"}, {"name": "Box"}, {"name": "Jar"}]})",
         {R"(a.json: /spices/1/id: duplicate spice id "cumin")",
          R"(a.json: /spices/2/id: duplicate spice id "pepper")",
          R"(a.json: /prefabs/1/name: duplicate prefab "Box")",
          R"(a.json: /prefabs/2/name: duplicate prefab "Jar")"}},
        {"a number past a double's range",
         R"({"spices": [{"id": "chili", "heat": -1e400}]})",
         {"a.json: bad JSON: number overflow parsing '-1e400'"}},
        {"asset faults",
         R"({"herbs": [], "spices": [{"name": "x"}, {"id": 3}, {"id": "chili", "heat": -1}, 5, {"id": "mint", "colour": 1}]})",
         {R"(a.json: /herbs: unknown kind of asset "herbs")",
          "a.json: /spices/0: a spice needs an id",
          "a.json: /spices/1/id: expected a string, got an integer",
          "a.json: /spices/3: expected an object, got an integer",
          R"(a.json: /spices/2: spice "chili" has a negative heat)",
          R"(a.json: /spices/4/colour: a spice has no field "colour")"}},
    };
    for (const auto& c : assets) {
        SCOPED_TRACE(c.what);
        library.ClearFaults();
        EXPECT_FALSE(library.LoadAssetsText(c.text, "a.json"));
        EXPECT_THAT(Faults(), ::testing::ElementsAreArray(c.faults));
    }
    // Nothing of a refused asset file was kept.
    EXPECT_EQ(library.Find<Spice>("cumin"), nullptr);
    EXPECT_EQ(library.Find<Spice>("chili"), nullptr);
    EXPECT_EQ(library.FindPrefab("Box"), nullptr);
}

// A fault quotes at most 64 characters of what a file holds, then "…", however long the number,
// key, name, id or path: a hostile file's fault is still one short line.
TEST_F(ContentLibraryTest, AFaultQuotesLongTextsCutShort) {
    const std::string digits(1000000, '7');
    const std::string key(100000, 'k');
    // 70 characters are over the limit of 64, and they take 140 bytes, so cutting by bytes and
    // cutting by characters give different results.
    std::string accents;
    for (int i = 0; i < 70; ++i) accents += "\xc3\xa9";  // é, two bytes each
    // Counts bytes, so the caller has to name a character boundary: 64 for plain ASCII, 128 for 64
    // of the two-byte accents.
    const auto cut = [](const std::string& text, std::size_t bytes) {
        return text.substr(0, bytes) + "…";
    };
    const std::string k64 = cut(key, 64);
    // The step that must refuse the text: LoadAssetsText, AddSceneText, or BuildScene after the
    // text was added without fault. For Build the text is just the "objects" array.
    enum class Read { Assets, Scene, Build };
    struct Case {
        const char* what;
        Read read;
        std::string text;
        std::string fault;
    };
    // The cut applies to the parts of the pointer as well as to the quoted text, so a long key
    // appears shortened twice in one line. In "a path out of the folder" the leading slash is the
    // first of the 64 characters, which leaves 63 of the key.
    const std::vector<Case> cases = {
        {"a number of a million digits", Read::Scene,
         R"({"scene": "X", "buildIndex": )" + digits + "}",
         "f.json: bad JSON: number overflow parsing '" + cut(digits, 64) + "'"},
        {"an unknown key", Read::Scene, R"({"scene": "X", ")" + key + R"(": 1})",
         "f.json: /" + k64 + ": unknown key \"" + k64 + "\""},
        {"a key given twice", Read::Scene,
         R"({"scene": "X", ")" + key + R"(": 1, ")" + key + R"(": 2})",
         "f.json: /" + k64 + ": the key \"" + k64 + "\" is given twice"},
        {"a path out of the folder", Read::Scene, R"({"scene": "X", "uses": ["/)" + key + R"("]})",
         "f.json: /uses/0: \"/" + cut(key, 63) + "\": an absolute path is refused"},
        {"an unknown kind of asset", Read::Assets, R"({")" + key + R"(": []})",
         "f.json: /" + k64 + ": unknown kind of asset \"" + k64 + "\""},
        {"a duplicate id", Read::Assets,
         R"({"spices": [{"id": ")" + accents + R"("}, {"id": ")" + accents + R"("}]})",
         "f.json: /spices/1/id: duplicate spice id \"" + cut(accents, 128) + "\""},
        {"an unknown class", Read::Build,
         R"([{"name": "A", "components": [{"class": ")" + key + R"("}]}])",
         "f.json: /objects/0/components/0/class: unknown component class \"" + k64 + "\""},
        {"an unknown enumerator, cut between characters", Read::Build,
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"mood": ")" + accents +
             R"("}}]}])",
         "f.json: /objects/0/components/0/fields/mood: unknown (anonymous namespace)::Mood \"" +
             cut(accents, 128) + "\""},
        {"an unknown asset", Read::Build,
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"spice": ")" + key +
             R"("}}]}])",
         "f.json: /objects/0/components/0/fields/spice: unknown spice \"" + k64 + "\""},
        {"a path that names nothing", Read::Build,
         R"([{"name": "A", "components": [{"class": "Recorder", "fields": {"object": {"ref": ")" +
             key + R"("}}}]}])",
         "f.json: /objects/0/components/0/fields/object/ref: no object at \"" + k64 + "\""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        library.ClearFaults();
        if (c.read == Read::Assets) {
            EXPECT_FALSE(library.LoadAssetsText(c.text, "f.json"));
        } else if (c.read == Read::Scene) {
            EXPECT_FALSE(library.AddSceneText(c.text, "f.json"));
        } else {
            // Numbered by case, so that no name is registered twice in the shared library.
            const std::string name = "Long" + std::to_string(i);
            ASSERT_TRUE(library.AddSceneText(
                R"({"scene": ")" + name + R"(", "objects": )" + c.text + "}", "f.json"));
            EXPECT_FALSE(library.BuildScene(name));
        }
        // ElementsAre with a single entry also demands that there is no second fault.
        EXPECT_THAT(Faults(), ::testing::ElementsAre(c.fault));
    }

    // The JSON library's own message quotes what it read last: cut as well.
    library.ClearFaults();
    // A raw control character is not allowed inside a JSON string, so the parser stops at \x01
    // with the whole long key already read.
    EXPECT_FALSE(library.AddSceneText(R"({"scene": ")" + key + "\x01\"}", "f.json"));
    ASSERT_EQ(Faults().size(), 1u);
    EXPECT_THAT(Faults()[0], ::testing::StartsWith("f.json: bad JSON: parse error at line 1"));
    // 63 and not 64, because the opening quote of the string is the first character of what was
    // read last. The wording between the start and this end is the JSON library's and is left
    // unchecked.
    EXPECT_THAT(Faults()[0], ::testing::EndsWith("; last read: '\"" + cut(key, 63) + "'"));
}

// Faults are written one a line up to 100; the rest are counted on one more line.
TEST(FaultLines, TheFirstHundredAndACountOfTheRest) {
    struct Case {
        std::size_t faults;
        std::size_t lines;
        std::string last;
    };
    // A hundred faults fit without a count line. From 101 on there are 100 fault lines and one
    // count line, so the number of lines stays at 101: for a million faults the last line counts
    // 1000000 - 100 = 999900. One left over is written as "fault", more as "faults".
    const std::vector<Case> cases = {
        {0, 0, ""},
        {1, 1, "f.json: /0: wrong"},
        {100, 100, "f.json: /99: wrong"},
        {101, 101, "... and 1 more fault"},
        {102, 101, "... and 2 more faults"},
        {1000000, 101, "... and 999900 more faults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        std::vector<engine::ContentFault> faults;
        for (std::size_t i = 0; i < c.faults; ++i)
            faults.push_back({"f.json", "/" + std::to_string(i), "wrong"});
        const std::vector<std::string> lines = engine::FaultLines(faults);
        ASSERT_EQ(lines.size(), c.lines);
        // front() and back() need at least one line, and the case without faults has none.
        if (lines.empty()) continue;
        EXPECT_EQ(lines.front(), "f.json: /0: wrong");
        EXPECT_EQ(lines.back(), c.last);
        if (c.lines == 101) {
            // Index 99 is the hundredth fault line, the last one before the count.
            EXPECT_EQ(lines[99], "f.json: /99: wrong");
        }
    }
}

// A scene the SceneManager loads logs its faults as error lines, capped the same way.
TEST_F(ContentLibraryTest, ASceneLoadLogsAtMostAHundredFaultLines) {
    std::string objects;
    // 250 objects with one unknown class each give 250 faults. They can all be named "A", because
    // a repeated name matters only where a path refers to it.
    for (int i = 0; i < 250; ++i)
        objects += std::string(i ? ", " : "") + R"({"name": "A", "components": [{"class": "No"}]})";
    ASSERT_TRUE(
        library.AddSceneText(R"({"scene": "Many", "objects": [)" + objects + "]}", "m.json"));
    engine.scenes().LoadScene("Many");
    engine.Tick(0.01f);
    // The library keeps all its faults; the cap applies to what is logged, 100 lines and a count
    // of the other 150.
    EXPECT_EQ(library.faults().size(), 250u);
    const std::vector<std::string> errors = log.texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 101u);
    EXPECT_EQ(errors[0], R"(m.json: /objects/0/components/0/class: unknown component class "No")");
    EXPECT_EQ(errors[99],
              R"(m.json: /objects/99/components/0/class: unknown component class "No")");
    EXPECT_EQ(errors[100], "... and 150 more faults");
}

// A scene with a single fault, in its last field, builds none of its objects, also when the
// SceneManager loads it; each fault is an error line.
TEST_F(ContentLibraryTest, ASceneWithAFaultBuildsNothing) {
    ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
    std::string broken = kScene;
    const std::string good = R"("argument": true)";
    // find() gives the first match, and kScene holds this text once, in the third call of onScore,
    // hence "/onScore/2" in the fault.
    broken.replace(broken.find(good), good.size(), R"("argument": "yes")");
    // Still succeeds, because the type of a call's argument is checked when the objects are built.
    ASSERT_TRUE(library.AddSceneText(broken, "pantry.json"));
    engine.scenes().LoadScene("Pantry");
    engine.Tick(0.01f);
    // The scene becomes the active one although its build failed; it is merely empty.
    EXPECT_EQ(engine.scenes().activeScene().name(), "Pantry");
    for (GameObject* go : engine.AllGameObjects(true)) ADD_FAILURE() << "built: " << go->name();
    EXPECT_THAT(Faults(), ::testing::ElementsAre(
                              "pantry.json: /objects/0/components/1/fields/onScore/2/argument: "
                              "expected a bool, got a string"));
    EXPECT_TRUE(
        log.Contains("pantry.json: /objects/0/components/1/fields/onScore/2/argument: "
                     "expected a bool, got a string"));
}

// An asset file with a fault in its last asset keeps none of its assets and prefabs.
TEST_F(ContentLibraryTest, AnAssetFileWithAFaultAddsNothing) {
    std::string broken = kSpices;
    // 11 is the length of the text being replaced. It matches the entry for salt alone, as
    // pepper's heat is 3.
    broken.replace(broken.find("\"heat\": 0.5"), 11, "\"heat\": -0.5");
    EXPECT_FALSE(library.LoadAssetsText(broken, "spices.json"));
    EXPECT_THAT(Faults(), ::testing::ElementsAre(
                              R"(spices.json: /spices/1: spice "salt" has a negative heat)"));
    // pepper stands before the faulty entry and was correct, so this shows that assets are kept
    // per file and not one by one.
    EXPECT_EQ(library.Find<Spice>("pepper"), nullptr);
    EXPECT_EQ(library.FindPrefab("Jar"), nullptr);
    engine.Tick(0.01f);
    for (GameObject* go : engine.AllGameObjects(true)) ADD_FAILURE() << "kept: " << go->name();
    // The same file, mended, loads.
    library.ClearFaults();
    // Succeeds only if the failed attempt left no id and no prefab name behind, since a leftover
    // would be reported as a duplicate.
    EXPECT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
}

}  // namespace

namespace {

// The engine's own assets: a material with its properties, its texture and a mesh are one object
// each wherever they are named.
TEST_F(ContentLibraryTest, EngineAssetsAreReadThroughTheirRecords) {
    ASSERT_TRUE(library.LoadAssetsText(R"({
      "textures": [{"id": "checker", "width": 64, "height": 32}],
      "meshes": [{"id": "cube", "vertexCount": 24}],
      "sprites": [{"id": "smile"}],
      "audioClips": [{"id": "bell", "length": 0.5}],
      "materials": [{"id": "red", "name": "Red paint", "colors": {"_Color": [1, 0, 0, 1]},
                     "floats": {"_Gloss": 0.25}, "ints": {"_Mode": 2},
                     "textures": {"_MainTex": "checker"}}]
    })",
                                       "engine.json"))
        << ::testing::PrintToString(Faults());
    ASSERT_TRUE(
        library.AddSceneText(R"({"scene": "Shop", "objects": [{"name": "Box", "components": [
        {"class": "MeshFilter", "fields": {"sharedMesh": "cube"}},
        {"class": "MeshRenderer", "fields": {"materials": ["red", "red"]}},
        {"class": "AudioSource", "fields": {"clip": "bell"}}]}]})",
                             "shop.json"));
    engine.scenes().LoadScene("Shop");
    ASSERT_THAT(Faults(), ::testing::IsEmpty());

    auto red = library.Find<engine::Material>("red");
    auto checker = library.Find<engine::Texture>("checker");
    ASSERT_TRUE(red && checker);
    EXPECT_EQ(red->name(), "Red paint");
    // color() gives the value set under "_Color".
    EXPECT_EQ(red->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(red->GetFloat("_Gloss"), 0.25f);
    EXPECT_EQ(red->GetInt("_Mode"), 2);
    EXPECT_EQ(red->GetTexture("_MainTex"), checker);
    EXPECT_EQ(checker->width(), 64);
    // The texture's entry has no name, so the id stands in, as it does for a spice.
    EXPECT_EQ(checker->name(), "checker");
    EXPECT_EQ(library.Find<engine::Mesh>("cube")->vertexCount(), 24);
    EXPECT_EQ(library.Find<engine::AudioClip>("bell")->length(), 0.5f);

    GameObject* box = engine.Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<engine::MeshFilter>()->sharedMesh(),
              library.Find<engine::Mesh>("cube"));
    const auto& materials = box->GetComponent<engine::MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    // Both slots name "red" and hold the same Material, not two made from the same record.
    EXPECT_EQ(materials[0], red);
    EXPECT_EQ(materials[1], red);
    const std::string dump = library.DumpScene(engine.scenes().activeScene(), "Shop");
    // A dump writes an asset reference as its id, so the library has to find the id that belongs
    // to the pointer a component holds.
    EXPECT_THAT(dump, ::testing::HasSubstr(R"("sharedMesh": "cube")"));
    EXPECT_THAT(dump, ::testing::HasSubstr(R"("clip": "bell")"));
}

// An asset file may build on others named in its "uses", read first and once.
TEST_F(ContentLibraryTest, AssetFilesReadTheFilesTheyUseFirst) {
    // The process id and the address of the fixture keep test processes that run side by side out
    // of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("content-uses-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before the library reads it.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("base.json", R"({"spices": [{"id": "pepper", "heat": 3}]})");
    // "base.json" is given without a folder and is found beside the file that uses it. The prefab
    // needs pepper, so the used file has to be read before this one's own entries.
    write("shelf.json", R"({"uses": ["base.json"], "prefabs": [{"name": "Jar",
        "components": [{"class": "Recorder", "fields": {"spice": "pepper"}}]}]})");
    EXPECT_TRUE(library.LoadAssets(dir / "shelf.json")) << ::testing::PrintToString(Faults());
    EXPECT_TRUE(library.LoadAssets(dir / "base.json"));  // read already: not again
    // Reading base.json a second time would have met pepper again and reported a duplicate id.
    EXPECT_THAT(Faults(), ::testing::IsEmpty());
    ASSERT_NE(library.FindPrefab("Jar"), nullptr);
    EXPECT_EQ(library.FindPrefab("Jar")->GetComponent<Recorder>()->spice,
              library.Find<Spice>("pepper"));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A folder is read assets first; a scene that would not build is found while loading it.
TEST_F(ContentLibraryTest, AFolderIsReadAssetsFirstAndItsScenesChecked) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("content-folder-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // LoadFolder is given the parent folder and finds the two kinds of file in "assets" and
    // "scenes".
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "assets" / "spices.json") << kSpices;
    std::ofstream(dir / "scenes" / "a_pantry.json") << kScene;
    // Jar2 is an instance of a prefab from the assets folder and gets its Recorder from there, so
    // the target of the call is found and the argument 1.5 remains as the single fault.
    std::ofstream(dir / "scenes" / "b_cellar.json")
        << R"({"scene": "Cellar", "objects": [{"name": "Jar2", "instance": {"prefab": "Jar"}},
              {"name": "Lamp", "components": [{"class": "Recorder", "fields": {"onPoke": [
                {"target": "Jar2", "operation": "Recorder.Pick", "argument": 1.5}]}}]}]})";
    // False although Pantry is in order: one faulty scene is enough to fail the folder.
    EXPECT_FALSE(library.LoadFolder(dir));
    // The order is that of the file names, a_ before b_, and not of the scene names. Cellar stays
    // registered even though it would not build.
    EXPECT_THAT(library.sceneNames(), ::testing::ElementsAre("Pantry", "Cellar"));
    EXPECT_THAT(Faults(), ::testing::ElementsAre((dir / "scenes" / "b_cellar.json").string() +
                                                 ": /objects/1/components/0/fields/onPoke/0/"
                                                 "argument: expected an integer, got a number"));
    engine.Tick(0.01f);
    // The check needs the scenes' contents but must leave no objects behind, not even those of the
    // sound Pantry scene.
    for (GameObject* go : engine.AllGameObjects(true)) ADD_FAILURE() << "left: " << go->name();
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A name set in code that is not UTF-8 still dumps, as U+FFFD, and the dump loads.
TEST_F(ContentLibraryTest, ADumpOfANameThatIsNotUtf8ReplacesTheBadBytes) {
    engine::SceneBatch batch(engine);
    // The byte FF does not occur in UTF-8 at all, so exactly one byte has to be replaced.
    batch.Object(std::string("Pot\xff"));
    batch.Commit();
    const std::string dump = library.DumpScene(engine.scenes().activeScene(), "Odd");
    // EF BF BD are the three bytes of U+FFFD in UTF-8.
    EXPECT_THAT(dump, ::testing::HasSubstr("\"name\": \"Pot\xef\xbf\xbd\""));
    // The scene is registered under "Odd", the name handed to DumpScene, so the dump needs no
    // header added before it can be read.
    EXPECT_TRUE(library.AddSceneText(dump, "odd.json")) << ::testing::PrintToString(Faults());
}

}  // namespace
