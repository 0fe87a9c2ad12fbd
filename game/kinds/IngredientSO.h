#pragma once

#include <memory>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/Ref.h"

class Ingredient;

// One kind of ingredient, a data asset. A kind is identified by the asset itself (compare the
// pointers); the name is only for log lines and debug displays.
class IngredientSO {
public:
    IngredientSO() = default;
    explicit IngredientSO(std::string assetName) : name(std::move(assetName)) {}

    std::string name;
    // The object copied to make a new ingredient of this kind.
    engine::Ref<Ingredient> ingredientTemplate;
};

// Field dumps show the kind's name rather than an address.
namespace engine {
template <>
struct FieldTraits<std::shared_ptr<IngredientSO>> {
    static void Remap(std::shared_ptr<IngredientSO>&, const ObjectRemap&) {}
    static std::string Describe(const std::shared_ptr<IngredientSO>& kind) {
        return kind ? kind->name : "None";
    }
    static bool Read(std::shared_ptr<IngredientSO>& kind, const DataNode& data,
                     FieldReader& reader) {
        return detail::ReadAsset(kind, data, reader);
    }
    static std::optional<DataNode> Write(const std::shared_ptr<IngredientSO>& kind,
                                         FieldWriter& writer) {
        return detail::WriteAsset(kind, writer);
    }
};
}  // namespace engine
