/*
 * Instantiates object hierarchies and compares each copy with its original, then checks the text
 * that a field dump prints. One component type carries the kinds of field a copy has to handle:
 * plain values, references, a list of references and an event list. The tests fill it through a
 * scene batch, commit the batch and read the results back from the copy. Recorders write their
 * lifecycle calls into a journal declared before the engine, so the journal outlives the
 * components that point to it.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldDump.h"
#include "engine/core/MathUtil.h"
#include "tests/engine/Recorder.h"
#include "tests/support/Journal.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {

class Linker : public engine::Component {
public:
    int count = 0;
    float weight = 0.0f;
    Ref<GameObject> target;  // into the hierarchy or outside it
    std::vector<Ref<Recorder>> recorders;
    engine::EventList<> onPoke;
    int runtimeOnly = 0;  // not an editor field: never copied

    // The order of these calls is the order of the lines in a dump. runtimeOnly is not visited, so
    // a copy keeps the initial 0 even when the original holds 42.
    void Fields(engine::FieldVisitor& visit) override {
        visit("count", count)("weight", weight)("target", target)("recorders", recorders)("onPoke",
                                                                                          onPoke);
    }
    void Poke() { ++count; }
};

}  // namespace

TEST(Instantiate, CopiesHierarchyFieldsAndRemapsInnerReferences) {
    std::vector<std::string> journal;
    Engine engine;
    engine::SceneBatch scene(engine);
    GameObject& outside = scene.Object("outside").gameObject();
    auto pot = scene.Prefab("Pot");
    auto lidPart = pot.Child("Lid").LocalPosition({0, 1, 0});
    GameObject& prefab = pot.gameObject();
    GameObject& lid = lidPart.gameObject();
    Recorder& lidRecorder = lidPart.Add<Recorder>(galley_test::Writes(journal, "lid"));
    Linker& link = pot.Add<Linker>([&](Linker& l) {
        l.count = 3;
        l.weight = 1.5f;
        l.target = Ref<GameObject>(lid);
        l.recorders = {Ref<Recorder>(lidRecorder)};
        l.onPoke.AddListener(l, &Linker::Poke);
        l.runtimeOnly = 42;
    });
    // A second Linker on the same object, whose reference leads out of the prefab: the copy must
    // keep it, while the reference to the lid above has to be redirected.
    pot.Add<Linker>([&](Linker& outer) { outer.target = Ref<GameObject>(outside); });
    scene.Commit();
    EXPECT_TRUE(journal.empty());  // templates never run their lifecycle

    GameObject& copy =
        engine::Object::Instantiate(prefab, {5, 0, 0}, engine::AngleAxis(90, {0, 1, 0}));
    EXPECT_EQ(copy.name(), "Pot(Clone)");
    EXPECT_EQ(journal, (std::vector<std::string>{"lid.Awake", "lid.OnEnable"}));
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& lidCopy = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(lidCopy.name(), "Lid");
    // The lid's local offset (0, 1, 0) lies on the turning axis, so the 90 degree turn leaves it
    // alone: (5, 0, 0) plus (0, 1, 0) gives x 5 and y 1.
    EXPECT_NEAR(lidCopy.transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(lidCopy.transform().position().y, 1.0f, 1e-5f);

    auto linkers = copy.GetComponents<Linker>();
    ASSERT_EQ(linkers.size(), 2u);
    Linker& copied = *linkers[0];
    EXPECT_EQ(copied.count, 3);
    EXPECT_FLOAT_EQ(copied.weight, 1.5f);
    EXPECT_EQ(copied.runtimeOnly, 0);
    EXPECT_EQ(copied.target.get(), &lidCopy);  // inner reference follows the copy
    ASSERT_EQ(copied.recorders.size(), 1u);
    EXPECT_EQ(copied.recorders[0].get(), lidCopy.GetComponent<Recorder>());
    EXPECT_EQ(linkers[1]->target.get(), &outside);  // outer reference kept
    copied.onPoke.Invoke();
    EXPECT_EQ(copied.count, 4);                                // the event list calls the copy...
    EXPECT_EQ(link.count, 3);                                  // ...not the template
    EXPECT_EQ(engine.FindObjectsOfType<Linker>().size(), 2u);  // the template is not in the scene
}

TEST(Instantiate, WithParentAndInactiveOriginal) {
    std::vector<std::string> journal;
    Engine engine;
    engine::SceneBatch scene(engine);
    GameObject& holder = scene.Object("holder").Position({0, 0, 10}).gameObject();
    // Inactive from the start, so its recorder does not awake at the commit and the journal is
    // still empty after the copy.
    auto card = scene.Object("card").Active(false);
    card.Add<Recorder>(galley_test::Writes(journal, "card"));
    scene.Commit();
    GameObject& original = card.gameObject();
    // The holder stands at z 10; a pose taken as local would put the copy at z 10, not 0.
    GameObject& copy = engine::Object::Instantiate(original, {1, 0, 0}, glm::quat(1, 0, 0, 0),
                                                   &holder.transform());
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_NEAR(copy.transform().position().z, 0.0f, 1e-5f);  // the given pose is the world pose
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(journal.empty());
    copy.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"card.Awake", "card.OnEnable"}));
}

TEST(FieldDump, ListsEditorFieldsInOrderWithTheirValues) {
    Engine engine;
    Linker& link = engine::SceneBatch(engine).Object("pot").Add<Linker>();
    GameObject& go = link.gameObject();
    link.count = 7;
    link.weight = 0.25f;
    EXPECT_EQ(engine::DumpFields(link),
              "count = 7\nweight = 0.25\ntarget = None\nrecorders = []\nonPoke = EventList(0)\n");
    link.target = engine::Ref<GameObject>(go);
    // A set reference prints as # and the instance id, where an empty one prints None.
    EXPECT_NE(engine::DumpObject(go).find("target = #" + std::to_string(go.instanceId())),
              std::string::npos);
}
