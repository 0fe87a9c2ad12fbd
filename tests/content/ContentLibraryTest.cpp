#include "engine/content/ContentLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentRegistry.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/events/EventList.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::ContentLibrary;
using engine::ContentRegistry;
using engine::GameObject;

// A data asset of the tests' own.
struct Spice {
    std::string name;
    float heat = 0.0f;
};

enum class Mood : int { Calm = 0, Busy = 1 };

// A component with a field of every kind the format knows, and operations that record calls.
class Recorder : public engine::Component {
public:
    struct Shelf {
        std::string label;
        std::vector<engine::Ref<GameObject>> items;
        void Fields(engine::FieldVisitor& visit) { visit("label", label)("items", items); }
        void RemapReferences(const engine::ObjectRemap& remap) {
            for (auto& i : items) engine::FieldTraits<engine::Ref<GameObject>>::Remap(i, remap);
        }
    };

    bool flag = false;
    int count = 0;
    float amount = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    engine::Ref<GameObject> object;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<Recorder>> peers;
    std::shared_ptr<Spice> spice;
    std::vector<std::shared_ptr<Spice>> spices;
    std::vector<Shelf> shelves;
    engine::EventList<> onPoke;
    engine::EventList<float> onScore;

    std::vector<std::string> calls;

    void Note(const std::string& text) { calls.push_back("Note " + text); }
    void Poke() { calls.push_back("Poke"); }
    void Take(float value) { calls.push_back("Take " + std::to_string(value)); }
    void Switch(bool on) { calls.push_back(std::string("Switch ") + (on ? "on" : "off")); }
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }

    void Fields(engine::FieldVisitor& visit) override {
        visit("flag", flag)("count", count)("amount", amount)("label", label)("offset", offset)(
            "turn", turn)("mood", mood)("object", object)("anchor", anchor)("peer", peer)(
            "peers", peers)("spice", spice)("spices", spices)("shelves", shelves)("onPoke", onPoke)
            .Alias("whenPoked")("onScore", onScore);
    }
};

const ContentRegistry& TestRegistry() {
    static const ContentRegistry registry = [] {
        ContentRegistry r;
        engine::RegisterEngineContent(r);
        r.Component<Recorder>("Recorder");
        r.Operation("Recorder.Note", &Recorder::Note);
        r.Operation("Recorder.Poke", &Recorder::Poke);
        r.Operation("Recorder.Take", &Recorder::Take);
        r.Operation("Recorder.Switch", &Recorder::Switch);
        r.Operation("Recorder.Pick", &Recorder::Pick);
        r.Asset<Spice>(
            "spices", "spice",
            [](Spice& s, engine::FieldVisitor& visit) { visit("name", s.name)("heat", s.heat); },
            [](const Spice& s, const std::function<void(std::string)>& fault) {
                if (s.heat < 0) fault("spice \"" + s.name + "\" has a negative heat");
            });
        r.Enum<Mood>({{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
        return r;
    }();
    return registry;
}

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
    engine::Engine engine;
    engine::LogCapture log{engine.logSource()};
    ContentLibrary library{engine, TestRegistry()};

    std::vector<std::string> Faults() const {
        std::vector<std::string> out;
        for (const auto& f : library.faults()) out.push_back(f.ToString());
        return out;
    }
    void LoadPantry() {
        ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"))
            << ::testing::PrintToString(Faults());
        ASSERT_TRUE(library.AddSceneText(kScene, "pantry.json"))
            << ::testing::PrintToString(Faults());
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
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(shelf->transform().localRotation()).y), 90.0f, 1e-3);
    EXPECT_EQ(shelf->transform().localScale(), glm::vec3(2, 2, 2));

    auto* box = shelf->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), glm::vec3(0.5f, 0.25f, 1.0f));

    auto* r = shelf->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->count, -7);
    EXPECT_EQ(r->amount, 2.0f);
    EXPECT_EQ(r->label, "top");
    EXPECT_EQ(r->offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(r->mood, Mood::Busy);

    GameObject& boxObject = shelf->transform().GetChild(0).gameObject();
    auto* boxRecorder = boxObject.GetComponent<Recorder>();
    ASSERT_NE(boxRecorder, nullptr);
    EXPECT_FALSE(boxRecorder->enabled());
    EXPECT_EQ(r->object.get(), &boxObject);
    EXPECT_EQ(r->anchor.get(), &boxObject.transform());
    EXPECT_EQ(r->peer.get(), boxRecorder);
    ASSERT_EQ(r->peers.size(), 2u);
    EXPECT_EQ(r->peers[0].get(), boxRecorder);
    EXPECT_EQ(r->peers[1].get(), r);
    ASSERT_EQ(r->shelves.size(), 1u);
    EXPECT_EQ(r->shelves[0].label, "low");
    EXPECT_EQ(r->shelves[0].items.at(0).get(), &boxObject);

    GameObject& off = shelf->transform().GetChild(2).gameObject();
    EXPECT_EQ(off.name(), "Off");
    EXPECT_FALSE(off.activeSelf());
}

TEST_F(ContentLibraryTest, AssetsAreInternedByIdAndPrefabsAreTemplates) {
    LoadPantry();
    auto pepper = library.Find<Spice>("pepper");
    ASSERT_NE(pepper, nullptr);
    EXPECT_EQ(pepper->name, "Pepper");
    EXPECT_EQ(pepper->heat, 3.0f);
    EXPECT_EQ(library.Find<Spice>("salt")->name, "salt");  // a name defaults to the id

    auto* r = engine.Find("Shelf")->GetComponent<Recorder>();
    EXPECT_EQ(r->spice, pepper);
    ASSERT_EQ(r->spices.size(), 2u);
    EXPECT_EQ(r->spices[0], pepper);
    EXPECT_EQ(r->spices[1], library.Find<Spice>("salt"));

    GameObject* jarTemplate = library.FindPrefab("Jar");
    ASSERT_NE(jarTemplate, nullptr);
    EXPECT_EQ(jarTemplate->scene().kind(), engine::Scene::Kind::Assets);
    GameObject& jar = engine.Find("Shelf")->transform().GetChild(1).gameObject();
    EXPECT_EQ(jar.name(), "Jar1");
    EXPECT_NE(&jar, jarTemplate);
    EXPECT_EQ(jar.transform().localPosition(), glm::vec3(0, 1, 0));
    ASSERT_EQ(jar.transform().childCount(), 1);
    EXPECT_EQ(jar.transform().GetChild(0).gameObject().name(), "Lid");
    EXPECT_EQ(jar.GetComponent<Recorder>()->spice, pepper);
}

TEST_F(ContentLibraryTest, EventListsCallRegisteredOperations) {
    LoadPantry();
    auto* r = engine.Find("Shelf")->GetComponent<Recorder>();
    GameObject& boxObject = engine.Find("Shelf")->transform().GetChild(0).gameObject();
    auto* target = boxObject.GetComponent<Recorder>();
    ASSERT_TRUE(boxObject.activeSelf());

    r->onScore.Invoke(0.75f);
    EXPECT_THAT(target->calls, ::testing::ElementsAre("Take 0.750000", "Pick 4", "Switch on"));
    target->calls.clear();
    r->onPoke.Invoke();
    EXPECT_THAT(target->calls, ::testing::ElementsAre("Poke", "Note poked"));
    EXPECT_FALSE(boxObject.activeSelf());
}

TEST_F(ContentLibraryTest, SceneManagerLoadsByNameAndBuildIndex) {
    ASSERT_TRUE(library.LoadAssetsText(kSpices, "spices.json"));
    ASSERT_TRUE(library.AddSceneText(kScene, "pantry.json"));
    EXPECT_TRUE(engine.scenes().IsRegistered("Pantry"));
    engine.scenes().LoadScene(3);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Pantry");
    EXPECT_NE(engine.Find("Shelf"), nullptr);
}

TEST_F(ContentLibraryTest, DumpLoadDumpIsTheSame) {
    LoadPantry();
    const std::string first = library.DumpScene(engine.scenes().activeScene(), "Pantry");
    EXPECT_THAT(first, ::testing::HasSubstr("\"operation\": \"Recorder.Take\""));
    EXPECT_THAT(first, ::testing::HasSubstr("\"argument\": \"$event\""));
    EXPECT_THAT(first, ::testing::HasSubstr("\"mood\": \"Busy\""));

    // The dump loads as a scene of its own name in a second engine with the same assets.
    engine::Engine second;
    ContentLibrary copy(second, TestRegistry());
    ASSERT_TRUE(copy.LoadAssetsText(kSpices, "spices.json"));
    ASSERT_TRUE(copy.AddSceneText(first, "dump.json")) << copy.faults().size();
    second.scenes().LoadScene("Pantry");
    ASSERT_TRUE(copy.faults().empty()) << copy.faults().front().ToString();
    EXPECT_EQ(copy.DumpScene(second.scenes().activeScene(), "Pantry"), first);
}

}  // namespace
