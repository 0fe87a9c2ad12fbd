/*
 * Checks how scenes replace each other and which objects survive. Scenes are registered with an
 * index, a name and a callback that builds their content. LoadScene switches at once and leaves
 * the old objects until the end of the frame, while LoadSceneAsync does both the teardown and the
 * switch at the end of the frame. An object's fate follows the scene it belongs to, so moving it
 * to the persistent scene or back decides whether the next load removes it.
 */
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/engine/Recorder.h"
#include "tests/support/Journal.h"

using engine::Engine;
using engine::GameObject;

namespace {
// Registers two small scenes whose objects write to the journal. The callbacks keep a reference to
// it, so it must outlive the engine; the tests declare it first for that reason.
void RegisterTwo(Engine& engine, std::vector<std::string>& journal) {
    engine.scenes().Register("Menu", 0, [&](Engine& e, engine::Scene&) {
        // The batch is a temporary and commits at the end of the statement, which is still within
        // the load.
        engine::SceneBatch(e)
            .Object("menuItem")
            .Add<Recorder>(galley_test::Writes(journal, "menu"));
    });
    engine.scenes().Register("Kitchen", 1, [&](Engine& e, engine::Scene&) {
        engine::SceneBatch(e).Object("stove").Add<Recorder>(galley_test::Writes(journal, "stove"));
    });
}
}  // namespace

TEST(SceneManager, LoadingReplacesTheSceneAndKeepsPersistentObjects) {
    std::vector<std::string> journal;
    Engine engine;
    RegisterTwo(engine, journal);
    engine.scenes().LoadScene(0);
    GameObject* keeper = &engine::SceneBatch(engine).Object("keeper").gameObject();
    // The keeper was created in the active Menu scene and would go with it if it were not moved
    // out before the next load.
    engine.scenes().DontDestroyOnLoad(*keeper);
    engine::Ref<GameObject> menuItem(engine.Find("menuItem"));
    std::vector<std::string> loaded;
    // Subscribed after the Menu load, so the list holds the Kitchen load alone.
    engine.scenes().sceneLoaded().Add([&](engine::Scene& s) { loaded.push_back(s.name()); });

    engine.scenes().LoadScene(1);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Kitchen");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Kitchen"}));
    EXPECT_TRUE(menuItem);  // the old scene goes at the end of the frame
    engine.Tick(0.01f);
    EXPECT_FALSE(menuItem);
    EXPECT_NE(engine.Find("keeper"), nullptr);
    EXPECT_NE(engine.Find("stove"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "menu.OnDestroy"), journal.end());
}

TEST(SceneManager, BackgroundLoadSwitchesAtTheEndOfTheFrame) {
    std::vector<std::string> journal;
    Engine engine;
    RegisterTwo(engine, journal);
    engine.scenes().LoadScene("Menu");
    // Drops the lines of the Menu load, so the list below covers just the switch.
    journal.clear();
    auto op = engine.scenes().LoadSceneAsync("Kitchen");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
    engine.Tick(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.scenes().activeScene().name(), "Kitchen");
    // The old scene is torn down before the new one is created.
    const std::vector<std::string> expected{"menu.Update", "menu.OnDisable", "menu.OnDestroy",
                                            "stove.Awake", "stove.OnEnable", "stove.Start"};
    EXPECT_EQ(journal, expected);
    EXPECT_THROW(engine.scenes().LoadSceneAsync("Nowhere"), std::invalid_argument);
}

TEST(SceneManager, AnObjectMovedToAnotherSceneFollowsThatScene) {
    std::vector<std::string> journal;
    Engine engine;
    RegisterTwo(engine, journal);
    engine.scenes().LoadScene("Menu");
    engine::SceneBatch scene(engine);
    auto keptObject = scene.Object("kept");
    GameObject& kept = keptObject.gameObject();
    GameObject& child = keptObject.Child("child").gameObject();
    scene.Commit();
    engine.scenes().MoveGameObjectToScene(kept, engine.scenes().persistentScene());
    // Only the parent was moved; its child goes along.
    EXPECT_EQ(&child.scene(), &engine.scenes().persistentScene());
    // A child cannot be moved on its own, since it has to stay in the scene of its parent.
    EXPECT_THROW(engine.scenes().MoveGameObjectToScene(child, engine.scenes().activeScene()),
                 std::invalid_argument);
    engine.scenes().LoadScene("Kitchen");
    engine.Tick(0.01f);
    EXPECT_NE(engine.Find("kept"), nullptr);
    EXPECT_NE(engine.Find("child"), nullptr);
    EXPECT_EQ(engine.Find("menuItem"), nullptr);

    // Back in an ordinary scene the object loses its protection, so the following load removes it
    // together with its child.
    engine.scenes().MoveGameObjectToScene(kept, engine.scenes().activeScene());
    engine.scenes().LoadScene("Menu");
    engine.Tick(0.01f);
    EXPECT_EQ(engine.Find("kept"), nullptr);  // went with the kitchen
    EXPECT_EQ(engine.Find("child"), nullptr);
}
