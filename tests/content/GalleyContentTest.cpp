/*
 * Builds game scenes and assets from JSON through a ContentLibrary and checks the live objects,
 * the text dumped from them and the fault lines for refused input. Each test gets a fresh engine
 * and library from the fixture. Scenes are first added to the library and then loaded by name or
 * build index through the engine, and the tests look up the results in the engine by object name
 * and in the library by asset id. The round-trip tests feed a dump to a second engine and library
 * and demand the identical text back. The fault tests compare whole lines, so a change of wording
 * or order in the loader's messages fails them.
 */
#include "game/content/GalleyContent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "engine/render/Light.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/VariableTemperature.h"
#include "game/orders/FoodHole.h"
#include "game/orders/SetGoalRecipe.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/ElevatorManager.h"

namespace {

using engine::ContentLibrary;
using engine::GameObject;

const std::filesystem::path kData = GALLEY_CONTENT_TEST_DATA;

// Renders the faults in the order the library reports them, so a test can compare exact lines and
// a failed assertion prints readable text.
std::vector<std::string> Lines(const ContentLibrary& library) {
    std::vector<std::string> out;
    for (const auto& f : library.faults()) out.push_back(f.ToString());
    return out;
}

// Searches direct children and returns the first with this name; a grandchild is not found.
GameObject& Child(GameObject& parent, const std::string& name) {
    for (int i = 0; i < parent.transform().childCount(); ++i) {
        GameObject& c = parent.transform().GetChild(i).gameObject();
        if (c.name() == name) return c;
    }
    // Throwing keeps the result a plain reference that needs no null check; GoogleTest reports the
    // exception as a failure of the running test.
    throw std::runtime_error("no child " + name);
}

// Member order matters: log and library are both constructed from engine, so engine must be
// declared first, which also makes it the last of the three to be destroyed.
struct GalleyContentTest : ::testing::Test {
    engine::Engine engine;
    engine::LogCapture log{engine.logSource()};
    ContentLibrary library{engine, GalleyContentRegistry()};

    // Adds the scene to the library, then has the engine build it. It returns void because the
    // ASSERT macros need a void function.
    void LoadKitchen() {
        ASSERT_TRUE(library.AddScene(kData / "small_kitchen.json"))
            << ::testing::PrintToString(Lines(library));
        engine.scenes().LoadScene("SmallKitchen");
        // Checked after LoadScene as well as after AddScene, since building the objects can report
        // faults that reading the file did not.
        ASSERT_THAT(Lines(library), ::testing::IsEmpty());
    }
};

TEST_F(GalleyContentTest, ASmallKitchenBuildsWithItsRecipesInterned) {
    LoadKitchen();
    // Assets are found by id, here in lower case; the name checked below is a separate value.
    auto tomato = library.Find<IngredientSO>("tomato");
    auto sauce = library.Find<IngredientSO>("sauce");
    ASSERT_TRUE(tomato && sauce);
    EXPECT_EQ(tomato->name, "Tomato");

    // The kind's template is the prefab's Ingredient, which names the same kind.
    GameObject* prefab = library.FindPrefab("Tomato");
    ASSERT_NE(prefab, nullptr);
    // Pointer equality, not equal contents: the kind must point at the prefab's own component, and
    // the component must point back at the kind.
    ASSERT_EQ(tomato->ingredientTemplate.get(), prefab->GetComponent<Ingredient>());
    EXPECT_EQ(prefab->GetComponent<Ingredient>()->ingredientSo, tomato);

    auto collection = library.Find<RecipeCollection>("pot");
    ASSERT_NE(collection, nullptr);
    // Fatal on a wrong size, because the lines below index recipes 0 to 2 directly. The indices
    // also pin the order of the collection.
    ASSERT_EQ(collection->recipes.size(), 3u);
    const Recipe& soup = *collection->recipes[0];
    EXPECT_EQ(soup.ingredientSos.size(), 3u);
    EXPECT_EQ(soup.ingredientSos[0], library.Find<IngredientSO>("onion"));
    EXPECT_EQ(soup.ingredientSos[2], tomato);
    EXPECT_FALSE(soup.isSingleIngredient());
    const Recipe& sauceRecipe = *collection->recipes[1];
    EXPECT_EQ(sauceRecipe.ingredientSos.at(0), tomato);  // "ingredients" is the older name
    // The sauce made here is the sole ingredient looked at in recipe 2, so tomato leads to sauce
    // and sauce leads on to the next product.
    EXPECT_EQ(sauceRecipe.product, sauce);
    EXPECT_EQ(sauceRecipe.conditions.duration, 2.0f);
    EXPECT_EQ(sauceRecipe.conditions.minHeat, 80.0f);
    EXPECT_EQ(sauceRecipe.conditions.maxHeat, 250.0f);
    EXPECT_EQ(collection->recipes[2]->ingredientSos.at(0), sauce);  // the chain that burns

    GameObject* pot = engine.Find("Pot");
    ASSERT_NE(pot, nullptr);
    auto* volume = Child(*pot, "PotInside").GetComponent<CookingVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->_recipeCollection, collection);
    // The temperature sits on the pot and the volume on its child, so this checks a reference from
    // one object to a component on another.
    EXPECT_EQ(volume->_temperature.get(), pot->GetComponent<VariableTemperature>());
    EXPECT_TRUE(volume->_cookOnCollision);

    auto* plate = Child(*engine.Find("Stove"), "Plate1").GetComponent<HeatingSurface>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->temperature, 200.0f);
    EXPECT_EQ(plate->minSmokeTemperature, 50.0f);  // by its older name

    // The instance on the counter is a copy of the prefab with the same kind.
    GameObject& copy = Child(*engine.Find("Counter"), "Tomato1");
    ASSERT_NE(copy.GetComponent<Ingredient>(), nullptr);
    // A distinct component shows that the instance is a real copy, while the next line shows that
    // the copy still shares the one kind asset.
    EXPECT_NE(copy.GetComponent<Ingredient>(), prefab->GetComponent<Ingredient>());
    EXPECT_EQ(copy.GetComponent<Ingredient>()->ingredientSo, tomato);
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 0.95f, 0));
}

TEST_F(GalleyContentTest, StageListsCallTheOperationsTheyName) {
    LoadKitchen();
    // Stage 0's list ran when the progress was created: the lamp is on, the order handed over.
    GameObject& lamp = Child(*engine.Find("Counter"), "Lamp");
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_EQ(lamp.GetComponent<engine::Light>()->type(), engine::Light::Type::Spot);
    const auto& order = FoodHole::WantedIngredientsIn(engine);
    ASSERT_NE(order, nullptr);
    EXPECT_THAT(*order, ::testing::ElementsAre(library.Find<IngredientSO>("sauce")));

    auto* elevator = engine.Find("Elevator")->GetComponent<ElevatorManager>();
    // The state before the call is pinned first, so that the change to Kebap below can be put down
    // to stage 1's list.
    ASSERT_EQ(elevator->GetState(), ElevatorManager::State::Fridge);
    auto* progress = engine.Find("Progress")->GetComponent<UnlockProgress>();
    ASSERT_EQ(progress->unlockStages.size(), 2u);
    // Invokes the second stage's list directly, so the test does not have to play through the game
    // to reach it.
    progress->unlockStages[1].Invoke();
    EXPECT_EQ(elevator->GetState(), ElevatorManager::State::Kebap);
}

TEST_F(GalleyContentTest, TheKitchenDumpsAndLoadsBackToTheSameDump) {
    LoadKitchen();
    const std::string first = library.DumpScene(engine.scenes().activeScene(), "SmallKitchen");
    EXPECT_THAT(first, ::testing::HasSubstr(R"("operation": "ElevatorManager.SetState")"));
    // The goal removed itself when stage 0 handed the order over: neither it nor the call on it
    // is part of the running scene any more.
    EXPECT_THAT(first, ::testing::Not(::testing::HasSubstr("SetGoalRecipe")));
    // The dump refers to the collection by its id and does not write the recipes in its place.
    EXPECT_THAT(first, ::testing::HasSubstr(R"("_recipeCollection": "pot")"));

    // A separate engine and library share no objects or loaded assets with the first, so the
    // dumped text and the path given with it must be enough to rebuild the kitchen.
    engine::Engine second;
    ContentLibrary copy(second, GalleyContentRegistry());
    ASSERT_TRUE(copy.AddSceneText(first, kData / "dump.json"))
        << ::testing::PrintToString(Lines(copy));
    second.scenes().LoadScene("SmallKitchen");
    ASSERT_THAT(Lines(copy), ::testing::IsEmpty());
    // Comparing whole strings catches a lost value, a changed number and a changed order alike.
    EXPECT_EQ(copy.DumpScene(second.scenes().activeScene(), "SmallKitchen"), first);
}

// Every registered component, with every field at its default, dumps to fields that load back
// as the same dump: every field a component lists has a data form.
TEST_F(GalleyContentTest, EveryRegisteredComponentRoundTripsThroughData) {
    const engine::ContentRegistry& registry = GalleyContentRegistry();
    const std::vector<std::string> names = registry.components().names();
    // Guards against a registry that is nearly empty, with which the loops below would pass
    // without checking much.
    ASSERT_GT(names.size(), 60u);
    // One object per component class, named after the class, so that each can be found in the dump
    // by name later. The dump is taken while the batch still holds the objects, before Discard.
    engine::SceneBatch batch(engine);
    for (const std::string& name : names)
        batch.Object(name).Add(registry.components().Factory(name));
    const std::string first = library.DumpScene(engine.scenes().activeScene(), "Everything");
    batch.Discard();

    // Counts the fields a component lists. Equal dumps alone would not show a field that both of
    // them leave out, so the count is compared with the lines actually written.
    struct FieldCounter final : engine::FieldVisitor {
        int count = 0;
        void Visit(const char*, engine::FieldRef) override { ++count; }
    };
    for (const std::string& name : names) {
        auto component = registry.components().Factory(name)();
        FieldCounter counter;
        component->Fields(counter);
        // The closing quote is part of the search text, so a class whose name merely begins with
        // this one does not match.
        const std::string object = "\"name\": \"" + name + "\"";
        const std::size_t at = first.find(object);
        ASSERT_NE(at, std::string::npos) << name;
        // The object ends at the first closing brace indented by exactly four spaces. Braces
        // nested deeper have more spaces before them and do not match, so this depends on the
        // layout of the dump.
        const std::size_t end = first.find("\n    }", at);
        const std::string text = first.substr(at, end - at);
        // Each field of the class is one line "        "name": ..." at its depth.
        int written = 0;
        // Matches a line break, exactly twelve spaces and a quote. Lines nested inside a field's
        // value are indented further and are not counted, so a list of three entries still counts
        // as one field.
        for (std::size_t p = text.find("\n            \""); p != std::string::npos;
             p = text.find("\n            \"", p + 1))
            ++written;
        EXPECT_EQ(written, counter.count) << name;
    }

    engine::Engine second;
    ContentLibrary copy(second, registry);
    ASSERT_TRUE(copy.AddSceneText(first, "everything.json"))
        << ::testing::PrintToString(Lines(copy));
    // Builds into a batch, as the first dump was made, instead of loading the scene; the second
    // dump is again taken before Discard.
    engine::SceneBatch held(second);
    ASSERT_TRUE(copy.BuildScene("Everything", held)) << ::testing::PrintToString(Lines(copy));
    EXPECT_EQ(copy.DumpScene(second.scenes().activeScene(), "Everything"), first);
    held.Discard();
}

// One refused input: recipes is the JSON array placed after the "recipes" key, and faults holds
// the complete lines expected, in order.
struct RecipeFault {
    const char* what;
    std::string recipes;
    std::vector<std::string> faults;
};

TEST_F(GalleyContentTest, RecipesThatCannotCookAreRefused) {
    // Apart from the fault under test each entry is kept valid, so no other line appears. The last
    // two cases hold several mistakes and expect a line for each, which shows that the loader goes
    // on after the first one.
    const std::vector<RecipeFault> cases = {
        {"no ingredients",
         R"([{"id": "air", "ingredients": [], "product": "sauce"}])",
         {R"(r.json: /recipes/0: recipe "air" has no ingredients)"}},
        {"no ingredients listed at all",
         R"([{"id": "air", "product": "sauce"}])",
         {R"(r.json: /recipes/0: recipe "air" has no ingredients)"}},
        {"heat range upside down",
         R"([{"id": "ice", "ingredients": ["tomato"], "minHeat": 300, "maxHeat": 250}])",
         {R"(r.json: /recipes/0: recipe "ice": minHeat 300 is above maxHeat 250)"}},
        {"negative duration",
         R"([{"id": "fast", "ingredients": ["tomato"], "duration": -1, "maxHeat": 10}])",
         {R"(r.json: /recipes/0: recipe "fast" has a negative duration)"}},
        {"unknown ingredient",
         R"([{"id": "pasta", "ingredients": ["tomato", "noodle"], "product": "sauc"}])",
         {R"(r.json: /recipes/0/ingredients/1: unknown ingredient "noodle")",
          R"(r.json: /recipes/0/product: unknown ingredient "sauc")"}},
        {"wrong types",
         R"([{"id": "x", "ingredients": "tomato", "duration": "long", "maxHeat": true}])",
         {"r.json: /recipes/0/ingredients: expected an array, got a string",
          "r.json: /recipes/0/duration: expected a number, got a string",
          "r.json: /recipes/0/maxHeat: expected a number, got a bool"}},
    };
    // The recipes refer to these two ids, so they have to be loaded first; "noodle" and "sauc"
    // stay unknown on purpose.
    ASSERT_TRUE(library.LoadAssetsText(R"({"ingredients": [{"id": "tomato"}, {"id": "sauce"}]})",
                                       "i.json"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one library and its faults pile up, so without this a case would also
        // see the lines of the one before.
        library.ClearFaults();
        EXPECT_FALSE(library.LoadAssetsText(R"({"recipes": )" + c.recipes + "}", "r.json"));
        EXPECT_THAT(Lines(library), ::testing::ElementsAreArray(c.faults));
    }
    library.ClearFaults();
    // The boundary that is still accepted: minHeat equal to maxHeat, 250 and 250, with neither a
    // product nor a duration given. It also shows that the library still loads recipes after the
    // refusals.
    EXPECT_TRUE(library.LoadAssetsText(
        R"({"recipes": [{"id": "ok", "ingredients": ["tomato"], "minHeat": 250, "maxHeat": 250}]})",
        "r.json"));
}

}  // namespace

namespace {

// A scene's list calls GameManager.LoadScene with the name of a content scene: the manager
// fades out and loads it by name, built from its file.
TEST_F(GalleyContentTest, GameManagerLoadsAContentSceneByName) {
    ASSERT_TRUE(library.AddScene(kData / "small_kitchen.json"));
    // The lobby's single stage calls LoadScene on the object named "Game" with the kitchen's name
    // as argument. buildIndex 0 is what lets LoadScene(0) below find this scene.
    ASSERT_TRUE(library.AddSceneText(R"({"scene": "Lobby", "buildIndex": 0, "objects": [
        {"name": "Rig", "components": [{"class": "XRScreenFade", "fields": {"fadeTime": 0.5}}]},
        {"name": "Game", "components": [{"class": "GameManager"}]},
        {"name": "Progress", "components": [{"class": "UnlockProgress", "fields": {
          "unlockStages": [[{"target": "Game", "operation": "GameManager.LoadScene",
                             "argument": "SmallKitchen"}]]}}]}]})",
                                     "lobby.json"));
    engine.scenes().LoadScene(0);
    ASSERT_THAT(Lines(library), ::testing::IsEmpty());
    // The lobby is still active right after loading, because the switch waits for the fade, which
    // needs ticks to advance.
    EXPECT_EQ(engine.scenes().activeScene().name(), "Lobby");
    // Ticks until the scene changes, for at most 60 frames of 1/60 s, or one second. The fade of
    // 0.5 s takes about 30 frames, so there is room to spare, and the limit keeps a broken fade
    // from looping forever.
    for (int frame = 0; frame < 60 && engine.scenes().activeScene().name() == "Lobby"; ++frame)
        engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "SmallKitchen");
    EXPECT_NE(engine.Find("Pot"), nullptr);
    // The lobby's objects must be gone, the manager that asked for the change included.
    EXPECT_EQ(engine.Find("Game"), nullptr);
    EXPECT_THAT(Lines(library), ::testing::IsEmpty());
}

}  // namespace
