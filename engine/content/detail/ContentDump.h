#pragma once

#include <vector>

#include "engine/content/detail/ContentStore.h"
#include "engine/core/FieldData.h"

namespace engine::detail {

// Writes objects back to the content format through their field lists: what ContentBuild reads.
class ContentDump final : public FieldWriter {
public:
    // `roots` are the scene's root objects, which "ref" paths start from.
    ContentDump(const ContentStore& store, std::vector<GameObject*> roots);

    DataNode Object(GameObject& object);

    std::optional<DataNode> Reference(const engine::Object* target,
                                      const std::type_info& type) override;
    std::optional<DataNode> Asset(const void* asset, const std::type_info& type) override;
    std::optional<std::string> EnumName(const std::type_info& type, long long value) override;
    std::optional<DataNode> Listener(const engine::Object* target,
                                     const EventBinding& binding) override;
    std::optional<DataNode> Members(const MemberList& members) override;

private:
    // The path that names `object` alone, as {"ref": ...} or {"prefab": ...}.
    std::optional<DataNode> Locate(const GameObject& object);

    const ContentStore& store_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine::detail
