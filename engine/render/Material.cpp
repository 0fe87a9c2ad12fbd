/*
 * Keeps shader properties in one sorted map from name to variant. The typed setters funnel into
 * Set, and the typed getters go through Find and then ask the variant which kind it holds, so a
 * missing name and a name of another kind take the same path to the default.
 */
#include "engine/render/Material.h"

#include <utility>

namespace engine {

Material::Material(std::string name) : name_(std::move(name)) {
    SetColor(kMainColor, glm::vec4(1.0f));
}

bool Material::HasProperty(std::string_view name) const {
    return Find(name) != nullptr;
}

// Names come out in the map's sorted order, not in the order they were set.
std::vector<std::string> Material::PropertyNames() const {
    std::vector<std::string> names;
    names.reserve(properties_.size());
    for (const auto& [name, value] : properties_) names.push_back(name);
    return names;
}

void Material::Set(std::string_view name, Value value) {
    // The map's transparent comparator accepts the string_view as it is; a std::string key is
    // built only when the property is new.
    auto it = properties_.find(name);
    if (it == properties_.end()) {
        properties_.emplace(std::string(name), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

// The pointer refers to the value inside the map, so a later Set of the same name changes what it
// points to.
const Material::Value* Material::Find(std::string_view name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Set(name, std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const Value* v = Find(name);
    if (const auto* texture = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr)
        return *texture;
    return nullptr;
}

void Material::SetColor(std::string_view name, glm::vec4 color) {
    Set(name, color);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    const Value* v = Find(name);
    if (const auto* color = v ? std::get_if<glm::vec4>(v) : nullptr) return *color;
    return glm::vec4(0.0f);
}

void Material::SetFloat(std::string_view name, float value) {
    Set(name, value);
}

float Material::GetFloat(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return 0.0f;
    if (const auto* f = std::get_if<float>(v)) return *f;
    if (const auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return 0.0f;
}

void Material::SetInt(std::string_view name, int value) {
    Set(name, value);
}

int Material::GetInt(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return 0;
    if (const auto* i = std::get_if<int>(v)) return *i;
    // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
    if (const auto* f = std::get_if<float>(v)) return static_cast<int>(*f);
    return 0;
}

}  // namespace engine
