/*
 * Reads asset and scene JSON into one shared store, makes prefabs and scene objects from it, and
 * writes a live scene back out as JSON. An asset file has its `uses` read first, then its assets
 * and prefabs made, then filled; they enter the store only if the file added no fault. A scene
 * file is kept as a parsed tree, which is built into a SceneBatch at each check, build or scene
 * load. Faults gather in the store, and the file readers judge success by comparing the fault
 * count before and after.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <stdexcept>

#include "engine/authoring/SceneBatch.h"
#include "engine/content/AssetFiles.h"
#include "engine/content/ContentFolder.h"
#include "engine/content/ContentRegistry.h"
#include "engine/content/detail/ContentBuild.h"
#include "engine/content/detail/ContentDump.h"
#include "engine/content/detail/ContentStore.h"
#include "engine/content/detail/JsonData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/QuotedText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

using detail::ContentBuild;
using detail::ContentStore;

// The folder a file read on its own belongs to: the one given, or the file's own directory.
ContentFolder FolderOf(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // A bare name such as "a.json" has an empty parent path, which ContentFolder takes as the
    // current directory.
    return ContentFolder(folder.empty() ? file.parent_path() : folder);
}

// The form in which `reading` and `loadedFiles` hold a path, so that two spellings of one file
// compare equal. The file need not exist, as text may be loaded under any name.
std::filesystem::path Canonical(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    auto canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

// The text of a file a caller names; a listed file of `folder` (`listed`) must lie inside it.
std::optional<std::string> ReadFile(const ContentFolder& folder, const std::filesystem::path& file,
                                    bool listed, std::vector<ContentFault>& faults) {
    // A file the caller names itself may lie outside the folder; Read still holds it to a regular
    // file within the size bound.
    if (listed) {
        if (const ContentFolder::Resolved checked = folder.Check(file); !checked) {
            faults.push_back({file.string(), "", checked.refusal});
            return std::nullopt;
        }
    }
    std::string refusal;
    std::optional<std::string> text = folder.Read(file, refusal);
    if (!text) faults.push_back({file.string(), "", refusal});
    return text;
}

// Marks a file as being read while it lives, so that a file that comes round to itself through
// `uses` is seen rather than read again without end.
class ReadingFile {
public:
    // `reading` works as a stack: guards nest with the recursion through `uses`, so the
    // destructor's pop_back removes the entry this guard pushed, also when an exception unwinds.
    ReadingFile(ContentStore& store, std::filesystem::path canonical) : store_(store) {
        store_.reading.push_back(std::move(canonical));
    }
    ~ReadingFile() { store_.reading.pop_back(); }
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

private:
    ContentStore& store_;
};

// Builds the objects of a scene file into `batch`; true when nothing was at fault.
bool BuildObjects(ContentStore& store, const ContentStore::SceneFile& scene, SceneBatch& batch) {
    ContentBuild build(store, scene.file, store.faults);
    if (const DataNode* objects = scene.root.Find("objects")) {
        build.Enter("objects");
        if (objects->kind() != DataNode::Kind::Array) {
            build.Fault(std::string("expected an array, got ") + objects->describe());
        } else {
            for (std::size_t i = 0; i < objects->size(); ++i) {
                build.Enter(i);
                GameObject* root = build.CreateObject(batch, objects->items()[i], nullptr, false);
                // A root that could not be made is left out, and the loop goes on, so one pass
                // reports the faults of every entry.
                if (root) build.referenceRoots.push_back(root);
                build.Leave();
            }
        }
        build.Leave();
    }
    // Runs after the loop because referenceRoots must hold all the roots by then; a component may
    // refer to an object further down the file.
    build.ConfigureComponents();
    // On false the batch still holds what was made, and the caller has to discard it before the
    // batch goes out of scope.
    return build.faultCount() == 0;
}

// Declared ahead because the calls form a ring: ReadUses calls LoadAssetFile, which calls
// LoadAssetText, which calls ReadUses.
bool LoadAssetFile(ContentStore& store, const ContentFolder& folder,
                   const std::filesystem::path& file, const std::filesystem::path& canonical);

// The files an asset entry names, for its kind's load step; faults land in the asset file at the
// entry the build stands at, or in the file named.
class EntryFiles final : public AssetFiles {
public:
    // Keeps references to what LoadAssetText is working with, so a load step may use this object,
    // and the function Resolver returns, only during its call.
    EntryFiles(ContentStore& store, const ContentFolder& folder, ContentBuild& build,
               const std::string& file)
        : store_(store), folder_(folder), build_(build), file_(file) {}

    // By the folder's rule for every file content names; faults name the file as joined to the
    // asset file's own path.
    gltf::FileRead Read(std::string_view reference) override {
        gltf::FileRead read;
        // For the asset file "content/assets/pots.json" and the reference "../models/pot.glb" this
        // gives "content/models/pot.glb". It is set before the checks, so a refused read names its
        // file too.
        read.path = (std::filesystem::path(file_).parent_path() / std::filesystem::path(reference))
                        .lexically_normal()
                        .generic_string();
        const ContentFolder::Resolved resolved = folder_.Resolve(file_, reference);
        if (!resolved) {
            read.refusal = resolved.refusal;
            return read;
        }
        std::string refusal;
        // Opens the canonical path that Resolve has just checked, not the joined name.
        const std::optional<std::string> bytes = folder_.Read(resolved.file, refusal);
        if (!bytes) {
            read.refusal = refusal;
            return read;
        }
        read.bytes.assign(bytes->begin(), bytes->end());
        return read;
    }
    void Fault(std::string_view key, std::string message) override {
        // The build adds its current position to a fault, so the key is entered just for this one
        // and left again to keep the position right for the next.
        build_.Enter(key);
        build_.Fault(std::move(message));
        build_.Leave();
    }
    void FaultIn(std::string file, std::string pointer, std::string message) override {
        // Goes past the build, whose position is one in the asset file and means nothing inside
        // another file.
        store_.faults.push_back({std::move(file), std::move(pointer), std::move(message)});
    }

private:
    ContentStore& store_;
    const ContentFolder& folder_;
    ContentBuild& build_;
    const std::string& file_;
};

// The asset files a file (`name`) uses, relative to it, read before it: each must be a file of
// the folder, and none may be one still being read (a cycle).
void ReadUses(ContentStore& store, const ContentFolder& folder, ContentBuild& build,
              const DataNode& root, const std::string& name) {
    const DataNode* list = root.Find("uses");
    std::vector<std::string> uses;
    if (!list || !build.ReadMember(root, "uses", uses)) return;
    build.Enter("uses");
    for (std::size_t i = 0; i < uses.size(); ++i) {
        build.Enter(i);
        const ContentFolder::Resolved used = folder.Resolve(name, uses[i]);
        // For a refused path `used.file` is empty, so the result of this search counts only after
        // `!used` has been ruled out below.
        const auto reading = std::find(store.reading.begin(), store.reading.end(), used.file);
        if (!used) {
            build.Fault(QuotedText(uses[i]) + ": " + used.refusal);
        } else if (reading != store.reading.end()) {
            // If a.json uses b.json and b.json uses a.json, `reading` is [a.json, b.json] when
            // a.json comes up again, and the message shows a.json → b.json → a.json.
            std::string loop;
            for (auto it = reading; it != store.reading.end(); ++it)
                loop += folder.Name(*it) + " \u2192 ";
            build.Fault("the files use each other in a cycle: " + loop + folder.Name(used.file));
        } else if (store.reading.size() >= detail::kMaxUsesDepth) {
            // Bounds the recursion. The count includes the file that is reading its `uses` now and
            // the scene or asset file that began the chain.
            build.Fault("uses nested deeper than " + std::to_string(detail::kMaxUsesDepth) +
                        " files");
        } else {
            // The result is not needed, as both callers compare the fault count afterwards. The
            // joined path is for messages; the canonical one identifies the file.
            LoadAssetFile(store, folder, std::filesystem::path(name).parent_path() / uses[i],
                          used.file);
        }
        build.Leave();
    }
    build.Leave();
}

// All or nothing for one file: its assets and prefabs reach the store together or not at all.
// Files it uses are stored on their own and stay even if this one then fails. Callers that want a
// file read once test `loadedFiles` themselves.
bool LoadAssetText(ContentStore& store, const ContentFolder& folder, std::string_view text,
                   const std::string& name, const std::filesystem::path& canonical) {
    const ReadingFile reading(store, canonical);
    const std::size_t before = store.faults.size();
    std::optional<DataNode> root = detail::ParseJson(text, name, store.faults);
    if (!root) return false;
    ContentBuild build(store, name, store.faults);
    if (root->kind() != DataNode::Kind::Object) {
        build.Fault(std::string("expected an object, got ") + root->describe());
        return false;
    }

    // The asset files this one builds on, relative to it, first.
    ReadUses(store, folder, build, *root, name);
    // Stops here, since references to assets of a file that failed to load would only add faults
    // that follow from the first.
    if (store.faults.size() != before) return false;

    // Every asset is made first, so that assets and prefabs of the file may refer to each other.
    struct Pending {
        const ContentRegistry::AssetKind* kind;
        std::shared_ptr<void> asset;
        // Points into `root`, which must stay alive and unmoved until the last pass over
        // `pending`.
        const DataNode* entry;
        std::size_t index;
        std::string id;
    };
    std::vector<Pending> pending;
    for (std::size_t k = 0; k < root->size(); ++k) {
        const std::string& key = root->keys()[k];
        const DataNode& list = root->items()[k];
        // These two are handled outside this loop; any other key must be a registered kind, so a
        // misspelt one is a fault and not silently skipped.
        if (key == "prefabs" || key == "uses") continue;
        build.Enter(key);
        const ContentRegistry::AssetKind* kind = store.registry->FindAssetKind(key);
        if (!kind) {
            build.Fault("unknown kind of asset " + QuotedText(key));
        } else if (list.kind() != DataNode::Kind::Array) {
            build.Fault(std::string("expected an array, got ") + list.describe());
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                build.Enter(i);
                const DataNode& entry = list.items()[i];
                std::string id;
                if (entry.kind() != DataNode::Kind::Object) {
                    build.Fault(std::string("expected an object, got ") + entry.describe());
                } else if (!entry.Find("id")) {
                    build.Fault("a " + kind->noun + " needs an id");
                } else if (build.ReadMember(entry, "id", id)) {
                    // The type is part of the key, so assets of two different types may share an
                    // id. Both the store and this file's own pending assets are searched.
                    const ContentStore::AssetKey assetKey{kind->type, id};
                    if (store.assets.count(assetKey) || build.pendingAssets.count(assetKey)) {
                        build.Enter("id");
                        build.Fault("duplicate " + kind->noun + " id " + QuotedText(id));
                        build.Leave();
                    } else {
                        // The same object goes to the build, to `pending` and in the end to the
                        // store. It has to be filled in place, not replaced, or references already
                        // taken to it would point at another asset.
                        std::shared_ptr<void> asset = kind->make();
                        build.pendingAssets.emplace(assetKey, asset);
                        pending.push_back(Pending{kind, asset, &entry, i, id});
                    }
                }
                build.Leave();
            }
        }
        build.Leave();
    }

    // Prefabs: templates of the engine, made all before any of their fields is read.
    SceneBatch batch(*store.engine);
    // The batch does not hold templates, so a failed load must destroy the ones listed here
    // itself.
    std::vector<GameObject*> prefabs;
    if (const DataNode* list = root->Find("prefabs")) {
        build.Enter("prefabs");
        if (list->kind() != DataNode::Kind::Array) {
            build.Fault(std::string("expected an array, got ") + list->describe());
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                build.Enter(i);
                GameObject* prefab = build.CreateObject(batch, list->items()[i], nullptr, true);
                if (prefab) {
                    // Listed before the duplicate test, so that a template refused for its name is
                    // destroyed with the others.
                    prefabs.push_back(prefab);
                    if (store.prefabs.count(prefab->name()) ||
                        build.pendingPrefabs.count(prefab->name())) {
                        build.Enter("name");
                        build.Fault("duplicate prefab " + QuotedText(prefab->name()));
                        build.Leave();
                    } else {
                        build.pendingPrefabs.emplace(prefab->name(), prefab);
                    }
                }
                build.Leave();
            }
        }
        build.Leave();
    }
    // "ref" paths inside a prefab start at the prefab roots of the file.
    build.referenceRoots = prefabs;
    // The assets exist by now but their fields are not read until the loop below, so nothing here
    // may depend on an asset's contents.
    build.ConfigureComponents();

    for (const Pending& p : pending) {
        build.Enter(p.kind->key);
        build.Enter(p.index);
        const std::size_t faultsBeforeAsset = store.faults.size();
        // A kind with makeRecord is read into a separate record, which its apply step carries over
        // to the asset; without it the fields are read straight into the asset.
        const std::shared_ptr<void> record = p.kind->makeRecord ? p.kind->makeRecord() : p.asset;
        build.ReadAsset(*p.kind, record.get(), *p.entry);
        // An asset's name is its id unless it says otherwise.
        if (!p.entry->Find("name")) {
            // Finds the field through the kind's own field list. The exact type is compared before
            // the cast because the value is an untyped pointer; a kind with no string field called
            // "name" is left alone.
            struct NameSetter final : FieldVisitor {
                std::string id;
                void Visit(const char* name, FieldRef field) override {
                    if (std::string_view(name) == "name" && field.ops->type == typeid(std::string))
                        *static_cast<std::string*>(field.value) = id;
                }
            } setter;
            setter.id = p.id;
            // Done before check and load, so both see the final name. Only a missing key brings in
            // the id: an entry with "name": "" keeps its empty name.
            p.kind->fields(record.get(), setter);
        }
        // A whole-asset check of fields that did not read would only repeat their faults.
        if (p.kind->check && store.faults.size() == faultsBeforeAsset) {
            // The build stands at the entry, so for a kind with the key "meshes" and index 2 the
            // fault points at /meshes/2.
            p.kind->check(record.get(),
                          [&build](std::string what) { build.Fault(std::move(what)); });
        }
        // Counts again, so an asset whose check found a fault is not loaded either.
        if (p.kind->load && store.faults.size() == faultsBeforeAsset) {
            EntryFiles files(store, folder, build, name);
            p.kind->load(record.get(), files);
        }
        // Also runs after a fault in this entry, so an apply step has to cope with a record that
        // was only partly read or loaded.
        if (p.kind->apply) p.kind->apply(record.get(), p.asset.get());
        build.Leave();
        build.Leave();
    }

    // Covers the whole file: one fault in a single entry keeps all its assets and prefabs out. The
    // assets themselves go when `pending` and the build let go of them.
    if (store.faults.size() != before) {
        for (GameObject* prefab : prefabs) Object::Destroy(prefab);
        return false;
    }
    for (const Pending& p : pending) {
        store.assets.emplace(ContentStore::AssetKey{p.kind->type, p.id}, p.asset);
        // The way back from an asset's address to its id. The raw pointer stays valid as a key
        // because store.assets holds the asset.
        store.assetIds.emplace(p.asset.get(), p.id);
    }
    for (GameObject* prefab : prefabs)
        store.prefabs.emplace(prefab->name(), Ref<GameObject>(prefab));
    return true;
}

// What the SceneManager runs to load a scene: the objects, or on a fault none of them and an
// error line per fault.
SceneManager::Builder SceneBuilder(const std::shared_ptr<ContentStore>& store,
                                   const std::string& name) {
    // The engine keeps this function and may do so longer than the library lives, hence the weak
    // pointer. The scene is looked up by name at each load, since a pointer into `scenes` could
    // dangle once the vector grows.
    return [weak = std::weak_ptr<ContentStore>(store), name](Engine&, Scene&) {
        auto shared = weak.lock();
        if (!shared) {
            Log::Error("Content for the scene \"" + name + "\" is no longer loaded");
            return;
        }
        // Faults from earlier work may still be in the store; with 3 there already and 2 added by
        // this build, only the last 2 are logged.
        const std::size_t first = shared->faults.size();
        SceneBatch batch(*shared->engine);
        if (!BuildObjects(*shared, *shared->FindScene(name), batch)) {
            // Needed because a batch that goes out of scope normally commits, which would switch
            // on the half-built scene.
            batch.Discard();
            const std::span<const ContentFault> faults(shared->faults);
            for (const std::string& line : FaultLines(faults.subspan(first))) Log::Error(line);
        }
    };
}

// An asset file `uses` names: resolved already (to `canonical`) by the folder's rules.
bool LoadAssetFile(ContentStore& store, const ContentFolder& folder,
                   const std::filesystem::path& file, const std::filesystem::path& canonical) {
    // When two files use the same third one, the second use ends here; reading it again would
    // report its ids as duplicates.
    if (store.loadedFiles.count(canonical)) return true;
    std::string refusal;
    const std::optional<std::string> text = folder.Read(canonical, refusal);
    if (!text) {
        store.faults.push_back({file.string(), "", refusal});
        return false;
    }
    if (!LoadAssetText(store, folder, *text, file.string(), canonical)) return false;
    // Recorded only after success, so a file that failed is read again at the next request.
    store.loadedFiles.insert(canonical);
    return true;
}

// An asset file a caller names (`listed`: one LoadFolder found in the folder).
bool LoadNamedAssetFile(ContentStore& store, const ContentFolder& folder,
                        const std::filesystem::path& file, bool listed) {
    const std::filesystem::path canonical = Canonical(file);
    // The file may have come in already through another file's `uses`, which happens easily when
    // LoadFolder goes through the whole directory.
    if (store.loadedFiles.count(canonical)) return true;
    const std::optional<std::string> text = ReadFile(folder, file, listed, store.faults);
    if (!text) return false;
    if (!LoadAssetText(store, folder, *text, file.string(), canonical)) return false;
    store.loadedFiles.insert(canonical);
    return true;
}

// Checks the head of the scene file, loads the asset files it uses, then stores the tree and
// registers a builder for it. The objects are not built here, so faults inside them show only at a
// build or in CheckScene.
bool AddSceneText(const std::shared_ptr<ContentStore>& shared, const ContentFolder& folder,
                  std::string_view text, const std::filesystem::path& file) {
    ContentStore& store = *shared;
    const std::string name = file.string();
    const std::size_t before = store.faults.size();
    std::optional<DataNode> root = detail::ParseJson(text, name, store.faults);
    if (!root) return false;
    ContentBuild check(store, name, store.faults);
    if (root->kind() != DataNode::Kind::Object) {
        check.Fault(std::string("expected an object, got ") + root->describe());
        return false;
    }
    check.CheckKeys(*root, {"scene", "buildIndex", "uses", "objects"});
    ContentStore::SceneFile scene;
    scene.file = name;
    if (!root->Find("scene")) check.Fault("a scene file needs a \"scene\" name");
    check.ReadMember(*root, "scene", scene.name);
    check.ReadMember(*root, "buildIndex", scene.buildIndex);
    // The values are not used here; reading them early reports a malformed list along with the
    // other faults of the head, and ReadUses reads the list again.
    std::vector<std::string> uses;
    check.ReadMember(*root, "uses", uses);
    // An empty name is passed over, as it has no registration to clash with. The engine is asked
    // as well, because scenes can be registered there without this library.
    if (!scene.name.empty() &&
        (store.FindScene(scene.name) || store.engine->scenes().IsRegistered(scene.name))) {
        check.Enter("scene");
        check.Fault("the scene " + QuotedText(scene.name) + " is registered already");
        check.Leave();
    }
    if (root->Find("buildIndex")) {
        for (const auto& other : store.scenes) {
            if (other.buildIndex != scene.buildIndex) continue;
            check.Enter("buildIndex");
            check.Fault("the build index " + std::to_string(scene.buildIndex) +
                        " is taken by the scene " + QuotedText(other.name));
            check.Leave();
        }
    } else {
        // Loadable by name only: an index of its own below every real one.
        scene.buildIndex = -1;
        // With other scenes at 0, 1 and -1 the index starts at -1, stays there for the first two
        // and drops to -2 for the third.
        for (const auto& other : store.scenes)
            scene.buildIndex = std::min(scene.buildIndex, other.buildIndex - 1);
    }
    if (store.faults.size() != before) return false;
    // The asset files it uses, relative to the scene file; each is read once per library.
    {
        // Marks the scene file as being read, so an asset file that names it in `uses` is reported
        // as a cycle. The block ends the mark as soon as the `uses` are done.
        const ReadingFile reading(store, Canonical(file));
        ReadUses(store, folder, check, *root, name);
    }
    if (store.faults.size() != before) return false;

    scene.root = std::move(*root);
    store.scenes.push_back(std::move(scene));
    // A copy, because the catch block still needs the name and the entry in `scenes` may move when
    // the vector grows.
    const std::string sceneName = store.scenes.back().name;
    try {
        store.engine->scenes().Register(sceneName, store.scenes.back().buildIndex,
                                        SceneBuilder(shared, sceneName));
    } catch (const std::invalid_argument&) {
        // A scene registered in code holds the name or the build index.
        check.Fault("the scene " + QuotedText(sceneName) +
                    " or its build index is registered already");
        // The last entry is the scene pushed above; removing it keeps the store from listing a
        // scene whose builder was not registered. Assets loaded for it stay.
        store.scenes.pop_back();
        return false;
    }
    return true;
}

bool AddSceneFile(const std::shared_ptr<ContentStore>& shared, const ContentFolder& folder,
                  const std::filesystem::path& file, bool listed) {
    const std::optional<std::string> text = ReadFile(folder, file, listed, shared->faults);
    return text && AddSceneText(shared, folder, *text, file);
}

}  // namespace

// The engine and the registry are kept by address, so both must outlive the library's use. The
// store is shared so that the scene builders can watch it through weak pointers.
ContentLibrary::ContentLibrary(Engine& engine, const ContentRegistry& registry)
    : store_(std::make_shared<ContentStore>()) {
    store_->engine = &engine;
    store_->registry = &registry;
}

// Gives up the library's hold on the store; a scene builder that runs once the store is gone logs
// an error and builds nothing.
ContentLibrary::~ContentLibrary() = default;

// With an empty `folder` the file's own directory is the limit, so a `uses` entry such as
// "../shared/a.json" is refused.
bool ContentLibrary::LoadAssets(const std::filesystem::path& file,
                                const std::filesystem::path& folder) {
    return LoadNamedAssetFile(*store_, FolderOf(file, folder), file, false);
}

bool ContentLibrary::LoadAssetsText(std::string_view text, const std::string& file,
                                    const std::filesystem::path& folder) {
    // Neither consults nor updates `loadedFiles`, so the same text loaded twice faults on its
    // duplicate ids. `file` serves for messages, relative paths and cycle detection.
    return LoadAssetText(*store_, FolderOf(file, folder), text, file, Canonical(file));
}

bool ContentLibrary::AddScene(const std::filesystem::path& file,
                              const std::filesystem::path& folder) {
    return AddSceneFile(store_, FolderOf(file, folder), file, false);
}

bool ContentLibrary::AddSceneText(std::string_view text, const std::filesystem::path& file,
                                  const std::filesystem::path& folder) {
    // Qualified because the member of the same name hides the free function.
    return engine::AddSceneText(store_, FolderOf(file, folder), text, file);
}

bool ContentLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> assets;
    std::vector<std::filesystem::path> scenes;
    std::error_code error;
    // With the error code a missing directory gives an empty range instead of an exception, so a
    // folder may lack either one.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "assets", error))
        if (entry.path().extension() == ".json") assets.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(folder / "scenes", error))
        if (entry.path().extension() == ".json") scenes.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of faults, and the indices handed to
    // scenes without a buildIndex, the same from run to run.
    std::sort(assets.begin(), assets.end());
    std::sort(scenes.begin(), scenes.end());
    // Every file is read by the folder's rules, the listed ones too (a link in assets/ may lead
    // anywhere).
    const ContentFolder files(folder);
    bool ok = true;
    // The call stands left of &&, so the remaining files are still read, and their faults
    // collected, after one has failed.
    for (const auto& file : assets) ok = LoadNamedAssetFile(*store_, files, file, true) && ok;
    for (const auto& file : scenes) ok = AddSceneFile(store_, files, file, true) && ok;
    // What only a build finds (paths, operations, field values) is found now, not at the load.
    if (ok) {
        // Goes through every scene in the store, including those added before this call.
        for (const auto& scene : sceneNames()) ok = CheckScene(scene) && ok;
    }
    return ok;
}

bool ContentLibrary::BuildScene(const std::string& name) {
    SceneBatch batch(*store_->engine);
    // On success the objects are released when `batch` goes out of scope at this return; on
    // failure the overload has already emptied it.
    return BuildScene(name, batch);
}

bool ContentLibrary::BuildScene(const std::string& name, SceneBatch& batch) {
    const ContentStore::SceneFile* file = store_->FindScene(name);
    if (!file) {
        store_->faults.push_back({name, "", "no such scene is loaded"});
        return false;
    }
    if (BuildObjects(*store_, *file, batch)) return true;
    // Empties the whole batch, including objects the caller had put in before this call. On
    // success the commit is left to the caller.
    batch.Discard();
    return false;
}

bool ContentLibrary::CheckScene(const std::string& name) {
    const ContentStore::SceneFile* file = store_->FindScene(name);
    if (!file) {
        store_->faults.push_back({name, "", "no such scene is loaded"});
        return false;
    }
    SceneBatch batch(*store_->engine);
    const bool ok = BuildObjects(*store_, *file, batch);
    // Discarded whatever the result: the objects were made only to find faults, and the batch's
    // destructor would otherwise commit them and run their lifecycle steps.
    batch.Discard();
    return ok;
}

std::vector<std::string> ContentLibrary::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& s : store_->scenes) names.push_back(s.name);
    return names;
}

std::string ContentLibrary::DumpScene(const Scene& scene, const std::string& name) const {
    std::vector<GameObject*> roots;
    for (GameObject* go : store_->engine->AllGameObjects(true)) {
        // Objects waiting for destruction are left out; those a CheckScene has just discarded
        // still exist until the end of the frame.
        if (&go->scene() == &scene && !go->transform().parent() && !go->isDestroyPending())
            roots.push_back(go);
    }
    detail::ContentDump dump(*store_, roots);
    DataNode out = DataNode::Object();
    out.Add("scene", DataNode::String(name));
    const ContentStore::SceneFile* file = store_->FindScene(name);
    // For a scene this library knows, the stored index is written, which is a negative one if its
    // file gave none; otherwise the live scene supplies it.
    out.Add("buildIndex", DataNode::Integer(file ? file->buildIndex : scene.buildIndex()));
    if (file) {
        // Copied from the scene file's tree, as the list is not taken from the live objects.
        if (const DataNode* uses = file->root.Find("uses")) out.Add("uses", *uses);
    }
    DataNode objects = DataNode::Array();
    for (GameObject* root : roots) objects.Push(dump.Object(*root));
    out.Add("objects", std::move(objects));
    return detail::PrintJson(out);
}

GameObject* ContentLibrary::FindPrefab(std::string_view name) const {
    auto it = store_->prefabs.find(name);
    return it == store_->prefabs.end() ? nullptr : it->second.get();
}

const std::vector<ContentFault>& ContentLibrary::faults() const {
    // A reference to the live list: later loads, builds and checks append to it, and ClearFaults
    // empties it.
    return store_->faults;
}

void ContentLibrary::ClearFaults() {
    // Must not run in the middle of a load or build, as those compare the list's size with one
    // they noted earlier.
    store_->faults.clear();
}

std::shared_ptr<void> ContentLibrary::FindAsset(const std::type_info& type,
                                                std::string_view id) const {
    // The type must be exactly the one the asset kind was registered with, since it is half of the
    // key. The caller shares ownership, so the asset can outlive the library.
    auto it = store_->assets.find(ContentStore::AssetKey{std::type_index(type), std::string(id)});
    return it == store_->assets.end() ? nullptr : it->second;
}

}  // namespace engine
