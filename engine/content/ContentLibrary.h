#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/content/ContentFault.h"

namespace engine {

class ContentRegistry;
class Engine;
class GameObject;
class Scene;
class SceneBatch;

namespace detail {
struct ContentStore;
}

// The content loaded into one engine: asset files (ingredient kinds, recipes... and prefabs,
// built as the engine's templates) and scene files, registered with the engine's SceneManager
// under their names and build indices, so SceneManager::LoadScene("Kitchen") builds one.
//
// Assets are interned by id: every reference to "tomato" in any file of one library is the same
// object. Every fault of a file is reported (faults(), one line each in the log for a scene built
// by a load), and a file with any fault adds nothing: an asset file none of its assets or
// prefabs, a scene none of its objects.
class ContentLibrary {
public:
    ContentLibrary(Engine& engine, const ContentRegistry& registry);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Files a content file names (an asset file's `uses`) are files of its content folder
    // (ContentFolder): `folder`, or by default the directory of the file read. A file that comes
    // round to itself through `uses` is refused, naming the files of the cycle.

    // Reads an asset file; a file already read (by its canonical path) is not read again.
    bool LoadAssets(const std::filesystem::path& file, const std::filesystem::path& folder = {});
    // The same for an asset file held as text; `file` names it in faults and places its `uses`.
    bool LoadAssetsText(std::string_view text, const std::string& file,
                        const std::filesystem::path& folder = {});
    // Reads a scene file, then the asset files it uses, and registers it for loading.
    bool AddScene(const std::filesystem::path& file, const std::filesystem::path& folder = {});
    // The same for a scene held as text; `file` names it in faults and places its `uses`.
    bool AddSceneText(std::string_view text, const std::filesystem::path& file,
                      const std::filesystem::path& folder = {});
    // Every asset and scene file under a folder (assets/ first), in the order of their names,
    // with the folder as their content folder; then every scene is built once, unrun
    // (CheckScene), so that its faults are found now.
    bool LoadFolder(const std::filesystem::path& folder);

    // Builds a registered scene's objects into the scene being loaded (or the active scene)
    // through one SceneBatch: all of them, or on any fault none.
    bool BuildScene(const std::string& name);
    // The same into the caller's batch, which then holds the objects; on a fault the batch is
    // discarded (everything it held).
    bool BuildScene(const std::string& name, SceneBatch& batch);
    // Builds a registered scene and discards it unrun: whether it would build, with its faults.
    bool CheckScene(const std::string& name);
    // Names of the registered scenes, in the order they were added.
    std::vector<std::string> sceneNames() const;

    // The objects of a scene (its roots, in order) as a scene file, through the field lists.
    // `name` is the scene file's registered name, whose build index and asset files it names.
    std::string DumpScene(const Scene& scene, const std::string& name) const;

    // The content asset of type T with this id, or nullptr.
    template <class T>
    std::shared_ptr<T> Find(std::string_view id) const {
        return std::static_pointer_cast<T>(FindAsset(typeid(T), id));
    }
    // A prefab (template) by its root's name, or nullptr.
    GameObject* FindPrefab(std::string_view name) const;

    // Every fault reported since the library was made (or cleared), in order.
    const std::vector<ContentFault>& faults() const;
    void ClearFaults();

private:
    std::shared_ptr<void> FindAsset(const std::type_info& type, std::string_view id) const;
    // Shared with the scene builders registered with the SceneManager, which may outlive this.
    std::shared_ptr<detail::ContentStore> store_;
};

}  // namespace engine
