#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/ContentFault.h"
#include "engine/core/DataNode.h"
#include "engine/core/Ref.h"

namespace engine {
class ContentRegistry;
class Engine;
class GameObject;
}  // namespace engine

namespace engine::detail {

// How many asset files deep `uses` may lead, so that a long chain of files cannot exhaust the
// stack as a cycle would.
inline constexpr std::size_t kMaxUsesDepth = 64;

// What a ContentLibrary holds: the interned assets, the prefabs and the registered scene files.
struct ContentStore {
    using AssetKey = std::pair<std::type_index, std::string>;

    Engine* engine = nullptr;
    const ContentRegistry* registry = nullptr;

    std::map<AssetKey, std::shared_ptr<void>> assets;
    std::map<const void*, std::string> assetIds;  // back from an asset to its id, for dumps
    std::map<std::string, Ref<GameObject>, std::less<>> prefabs;  // by the root's name
    std::set<std::filesystem::path> loadedFiles;                  // canonical asset file paths
    std::vector<std::filesystem::path>
        reading;  // canonical paths of the files being read, outermost first

    struct SceneFile {
        std::string name;
        int buildIndex = -1;
        std::string file;  // as faults name it
        DataNode root;
    };
    std::vector<SceneFile> scenes;
    std::vector<ContentFault> faults;

    const SceneFile* FindScene(std::string_view name) const {
        for (const SceneFile& s : scenes)
            if (s.name == name) return &s;
        return nullptr;
    }
};

// The objects a path names: object names from one of `roots` down, separated by "/".
std::vector<GameObject*> FindByPath(const std::vector<GameObject*>& roots, std::string_view path);
// The path of an object from its root, names separated by "/".
std::string PathOf(const GameObject& object);

}  // namespace engine::detail
