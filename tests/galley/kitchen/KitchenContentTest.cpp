// The content files of the kitchen against themselves and against the scenes the session builds
// in code: every reference names something that is there, and both hold the same objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/galley/kitchen/KitchenScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace {

using nlohmann::json;
const std::filesystem::path kContent = GALLEY_CONTENT_DIR;

json Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

void CollectPaths(const json& objects, const std::string& prefix, std::multiset<std::string>& out) {
    for (const json& object : objects) {
        const std::string path =
            prefix + (prefix.empty() ? "" : "/") + object.at("name").get<std::string>();
        out.insert(path);
        if (object.contains("children")) CollectPaths(object["children"], path, out);
    }
}

struct Names {
    std::set<std::string> prefabs, assets;
};

Names AssetNames() {
    const json assets = Read(kContent / "assets" / "kitchen.json");
    Names names;
    for (const json& prefab : assets.at("prefabs")) names.prefabs.insert(prefab.at("name"));
    for (const char* list : {"ingredients", "recipes", "recipeCollections", "orders", "meshes",
                             "materials", "sprites", "audioClips"}) {
        for (const json& asset : assets.at(list)) names.assets.insert(asset.at("id"));
    }
    return names;
}

// Every {"ref"}, event target, {"prefab"} and {"asset"} below `value`, with its JSON pointer.
void CheckReferences(const json& value, const std::string& where,
                     const std::multiset<std::string>& paths, const Names& names,
                     std::vector<std::string>& faults) {
    if (value.is_object()) {
        for (const char* key : {"ref", "target"}) {
            if (value.contains(key) && paths.count(value[key].get<std::string>()) != 1)
                faults.push_back(where + ": " + key + " " + value[key].dump());
        }
        if (value.contains("prefab") && !names.prefabs.contains(value["prefab"].get<std::string>()))
            faults.push_back(where + ": prefab " + value["prefab"].dump());
        if (value.contains("asset") && !names.assets.contains(value["asset"].get<std::string>()))
            faults.push_back(where + ": asset " + value["asset"].dump());
        for (const auto& [key, child] : value.items())
            CheckReferences(child, where + "/" + key, paths, names, faults);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CheckReferences(value[i], where + "/" + std::to_string(i), paths, names, faults);
    }
}

std::multiset<std::string> PathsIn(const std::filesystem::path& scene) {
    std::multiset<std::string> paths;
    CollectPaths(Read(scene).at("objects"), "", paths);
    return paths;
}

// The objects of a scene as the session builds it, before any copy is made in it.
std::multiset<std::string> BuiltPaths(const char* scene) {
    engine::Engine engine;
    kitchen_scenes::Register(engine.scenes());
    engine.scenes().LoadScene(scene);
    std::multiset<std::string> paths;
    for (engine::GameObject* object : engine.AllGameObjects(true)) {
        std::string path = object->name();
        if (path.ends_with("(Clone)")) continue;
        for (const engine::Transform* t = object->transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        if (path.find("(Clone)") == std::string::npos) paths.insert(path);
    }
    return paths;
}

class KitchenContent : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }
};

TEST_P(KitchenContent, EveryReferenceOfTheSceneNamesOneObjectPrefabOrAsset) {
    const auto file = kContent / "scenes" / GetParam().second;
    const std::multiset<std::string> paths = PathsIn(file);
    std::vector<std::string> faults;
    for (const auto& path : paths) {
        if (paths.count(path) > 1) faults.push_back("two objects at " + path);
    }
    CheckReferences(Read(file).at("objects"), "/objects", paths, AssetNames(), faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_P(KitchenContent, TheFileHoldsTheObjectsTheSessionBuilds) {
    EXPECT_EQ(PathsIn(kContent / "scenes" / GetParam().second), BuiltPaths(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Scenes, KitchenContent,
                         ::testing::Values(std::pair{"Start", "start.json"},
                                           std::pair{"Kitchen", "kitchen.json"}));

TEST(KitchenAssets, RecipesNameKindsThatExistAndEveryAssetReferenceResolves) {
    const json assets = Read(kContent / "assets" / "kitchen.json");
    std::set<std::string> kinds;
    for (const json& kind : assets.at("ingredients")) kinds.insert(kind.at("id"));
    std::vector<std::string> faults;
    for (const json& recipe : assets.at("recipes")) {
        for (const json& kind : recipe.at("ingredients"))
            if (!kinds.contains(kind)) faults.push_back(recipe.dump());
        if (!kinds.contains(recipe.at("product"))) faults.push_back(recipe.dump());
        if (!(recipe.at("minHeat").get<double>() < recipe.at("maxHeat").get<double>()))
            faults.push_back(recipe.dump());
    }
    CheckReferences(assets, "", {}, AssetNames(), faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
