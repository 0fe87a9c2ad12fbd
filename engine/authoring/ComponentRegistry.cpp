/*
 * Keeps factories by name and names by type; an unknown name throws, while an unknown type gives
 * nullptr.
 */
#include "engine/authoring/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

void ComponentRegistry::Register(std::string name, GameObject::ComponentFactory factory) {
    if (!factory) throw std::invalid_argument("component type '" + name + "' has no factory");
    // emplace leaves a taken name's entry alone, so the first factory survives the throw, and
    // Register<T> then never reaches its types_ entry.
    if (!factories_.emplace(name, factory).second)
        throw std::invalid_argument("component type '" + name + "' registered twice");
}

GameObject::ComponentFactory ComponentRegistry::Factory(std::string_view name) const {
    auto it = factories_.find(name);
    if (it == factories_.end())
        throw std::invalid_argument("no component type '" + std::string(name) + "' is registered");
    return it->second;
}

const std::string* ComponentRegistry::NameOf(const std::type_info& type) const {
    auto it = types_.find(std::type_index(type));
    return it == types_.end() ? nullptr : &it->second;
}

}  // namespace engine
