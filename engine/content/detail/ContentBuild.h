#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentRegistry.h"
#include "engine/content/detail/ContentStore.h"
#include "engine/core/FieldData.h"
#include "engine/core/FieldTraits.h"

namespace engine {
class Component;
class ObjectBuilder;
class SceneBatch;
class Transform;
}  // namespace engine

namespace engine::detail {

// Reads one content file into engine objects and assets. Objects are made in a first pass
// (names, hierarchy, pose, components), so that every reference can resolve in the second, which
// reads the component fields. Faults go to `faults`, each with the JSON pointer of its value.
class ContentBuild final : public FieldReader {
public:
    ContentBuild(ContentStore& store, std::string file, std::vector<ContentFault>& faults);

    // Pass one: an object of a scene (parent null for a root), or a prefab's (prefab true).
    // Returns the object made, or nullptr when it could not be made at all.
    GameObject* CreateObject(SceneBatch& batch, const DataNode& node, Transform* parent,
                             bool prefab);
    // Pass one for a component: its class and enabled flag; its fields wait for pass two.
    void CreateComponent(ObjectBuilder& object, const DataNode& node);
    // Pass two: the fields of every component made so far.
    void ConfigureComponents();
    // The fields of an asset from the members of its entry (all but `id`).
    void ReadAsset(const ContentRegistry::AssetKind& kind, void* asset, const DataNode& entry);

    // Roots that "ref" paths start from (the scene's, or the file's prefabs).
    std::vector<GameObject*> referenceRoots;
    // Assets and prefabs of the asset file being read, found before the library's.
    std::map<ContentStore::AssetKey, std::shared_ptr<void>> pendingAssets;
    std::map<std::string, GameObject*, std::less<>> pendingPrefabs;

    std::size_t faultCount() const { return faults_.size() - faultsAtStart_; }

    // FieldReader
    void Fault(std::string what) override;
    void Enter(std::size_t index) override;
    void Enter(std::string_view key) override;
    void Leave() override;
    std::optional<Object*> Reference(const DataNode& value, const std::type_info& type,
                                     Accepts accepts) override;
    std::optional<std::shared_ptr<void>> Asset(const DataNode& value,
                                               const std::type_info& type) override;
    std::optional<long long> EnumValue(const std::type_info& type,
                                       const std::string& name) override;
    std::optional<BoundListener> Listener(const DataNode& call,
                                          const std::type_info* eventArgument) override;
    bool Members(const DataNode& data, const MemberList& members) override;

    // Faults for every member of `object` not among `known`.
    void CheckKeys(const DataNode& object, std::initializer_list<std::string_view> known);
    // Reads a plain value at member `key` when present.
    template <class T>
    bool ReadMember(const DataNode& object, std::string_view key, T& value);

private:
    struct PendingComponent {
        Component* component;
        const DataNode* fields;
        std::vector<std::string> pointer;
    };
    // Reads the members of `data` into the fields a visit lists; `owner` names them in faults.
    bool ReadFields(const DataNode& data, const MemberList& members, const std::string& owner,
                    std::initializer_list<std::string_view> skip);
    GameObject* FindPrefabPath(std::string_view path);
    std::optional<GameObject*> ResolveObject(const DataNode& value);
    std::string Pointer() const;
    const char* ExpectObject(const DataNode& value);

    ContentStore& store_;
    std::string file_;
    std::vector<ContentFault>& faults_;
    std::size_t faultsAtStart_;
    std::vector<std::string> pointer_;
    std::vector<PendingComponent> components_;
};

template <class T>
bool ContentBuild::ReadMember(const DataNode& object, std::string_view key, T& value) {
    const DataNode* member = object.Find(key);
    if (!member) return true;
    Enter(key);
    const bool ok = FieldTraits<T>::Read(value, *member, *this);
    Leave();
    return ok;
}

}  // namespace engine::detail
