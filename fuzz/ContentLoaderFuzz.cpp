// Content loading: any bytes, read as an asset file and as a scene file, are refused with faults
// and leave nothing behind, or load; a scene that builds dumps to text that loads back to the
// same dump. Nothing built here runs a lifecycle step: scenes are built into a batch that is
// discarded, so no component of the input ever connects, loads or plays anything.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/authoring/SceneBatch.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/content/GalleyContent.h"

namespace {

// Kinds and a prefab for inputs to refer to.
constexpr std::string_view kAssets = R"({
  "ingredients": [{"id": "tomato", "template": {"prefab": "Tomato"}}, {"id": "sauce"}],
  "recipes": [{"id": "sauce", "ingredients": ["tomato"], "product": "sauce", "maxHeat": 200}],
  "recipeCollections": [{"id": "pot", "recipes": ["sauce"]}],
  "prefabs": [{"name": "Tomato", "components": [{"class": "Ingredient", "fields": {"ingredientSo": "tomato"}}]}]
})";

// The input's file sits in a folder that does not exist, so whatever its `uses` name resolves to
// no file at all, whichever directory the fuzzer runs in.
constexpr const char* kInput = "/nonexistent/galley-content-fuzz/input.json";
constexpr const char* kDump = "/nonexistent/galley-content-fuzz/dump.json";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "content fuzz: %s\n", what);
    std::abort();
}

// Scene objects, templates aside.
std::size_t SceneObjects(engine::Engine& engine) {
    std::size_t count = 0;
    for (engine::GameObject* go : engine.AllGameObjects(true))
        count += go->scene().kind() != engine::Scene::Kind::Assets;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    engine::ContentLibrary library(engine, GalleyContentRegistry());
    if (!library.LoadAssetsText(kAssets, "seed.json")) Fail("the seed assets do not load");

    // As an asset file: refused with at least one fault, or taken whole.
    const std::size_t faultsBefore = library.faults().size();
    const bool assetsLoaded = library.LoadAssetsText(text, kInput);
    if (assetsLoaded != (library.faults().size() == faultsBefore))
        Fail("an asset file's outcome and its faults disagree");

    // As a scene file.
    if (!library.AddSceneText(text, kInput)) {
        if (library.faults().size() == faultsBefore && !assetsLoaded)
            Fail("a refused scene file reported no fault");
        return 0;
    }
    const std::string name = library.sceneNames().back();
    {
        const std::size_t before = library.faults().size();
        engine::SceneBatch batch(engine);
        const bool built = library.BuildScene(name, batch);
        if (built != (library.faults().size() == before)) Fail("a build and its faults disagree");
        if (!built) {
            engine.Tick(0.0f);  // the discarded objects go at the end of the frame
            if (SceneObjects(engine) != 0) Fail("a refused scene left objects behind");
            return 0;
        }
        const std::string first = library.DumpScene(engine.scenes().activeScene(), name);
        batch.Discard();

        engine::Engine second;
        engine::ContentLibrary copy(second, GalleyContentRegistry());
        if (!copy.LoadAssetsText(kAssets, "seed.json")) Fail("the seed assets do not load");
        if (assetsLoaded && !copy.LoadAssetsText(text, kInput)) Fail("assets load once only");
        if (!copy.AddSceneText(first, kDump)) Fail("a dump is refused");
        engine::SceneBatch again(second);
        if (!copy.BuildScene(name, again)) Fail("a dump does not build");
        if (copy.DumpScene(second.scenes().activeScene(), name) != first)
            Fail("a dump loads back to another dump");
        again.Discard();
    }
    return 0;
}
