/*
 * Keeps the tables through which content files name things and answers lookups from either side:
 * name or key to entry, C++ type to entry, enumerator to value and back. The header's templates
 * build operations and asset kinds and pass them to Add, which refuses duplicates by throwing. A
 * lookup reports a miss as null or nullopt and leaves any fault to its caller.
 */
#include "engine/content/ContentRegistry.h"

#include <stdexcept>

namespace engine {

void ContentRegistry::Add(BindableOperation operation) {
    // Copied first, since the name is still needed as key and in the message after the operation
    // is moved from.
    std::string name = operation.name;
    if (!operations_.emplace(name, std::move(operation)).second)
        throw std::invalid_argument("operation '" + name + "' registered twice");
}

void ContentRegistry::Add(AssetKind kind) {
    bool known = FindAssetKind(kind.key) != nullptr;
    // The type must be unique as well as the key, because the lookup by type stops at the first
    // match.
    for (const AssetKind& k : assetKinds_) known = known || k.type == kind.type;
    if (known) throw std::invalid_argument("asset kind '" + kind.key + "' registered twice");
    assetKinds_.push_back(std::move(kind));
}

const ContentRegistry::BindableOperation* ContentRegistry::FindOperation(
    std::string_view name) const {
    auto it = operations_.find(name);
    return it == operations_.end() ? nullptr : &it->second;
}

const ContentRegistry::AssetKind* ContentRegistry::FindAssetKind(std::string_view key) const {
    for (const AssetKind& kind : assetKinds_)
        if (kind.key == key) return &kind;
    return nullptr;
}

const ContentRegistry::AssetKind* ContentRegistry::FindAssetKind(const std::type_info& type) const {
    for (const AssetKind& kind : assetKinds_)
        if (kind.type == std::type_index(type)) return &kind;
    return nullptr;
}

std::optional<long long> ContentRegistry::EnumValue(const std::type_info& type,
                                                    const std::string& name) const {
    auto it = enums_.find(std::type_index(type));
    if (it == enums_.end()) return std::nullopt;
    for (const auto& [n, v] : it->second)
        if (n == name) return v;
    return std::nullopt;
}

std::optional<std::string> ContentRegistry::EnumName(const std::type_info& type,
                                                     long long value) const {
    auto it = enums_.find(std::type_index(type));
    if (it == enums_.end()) return std::nullopt;
    // Two names may share a value; the one registered first is returned, though EnumValue reads
    // both.
    for (const auto& [n, v] : it->second)
        if (v == value) return n;
    return std::nullopt;
}

}  // namespace engine
