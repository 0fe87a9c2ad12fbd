#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Component types by name, for builders that choose the type at run time (a content loader). A
// registered type is made by its default constructor, as Instantiate makes copies; its fields are
// then set through FieldSetter. The registry knows only the names it is given.
class ComponentRegistry {
public:
    template <class T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        Register(name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        types_.emplace(std::type_index(typeid(T)), std::move(name));
    }
    // Throws std::invalid_argument for a name registered twice or an empty factory.
    void Register(std::string name, GameObject::ComponentFactory factory);

    bool Contains(std::string_view name) const { return factories_.find(name) != factories_.end(); }
    // Every registered name, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, factory] : factories_) out.push_back(name);
        return out;
    }
    // Throws std::invalid_argument for a name that is not registered.
    GameObject::ComponentFactory Factory(std::string_view name) const;
    // The name a type was registered under with Register<T>, or nullptr; for writing data back.
    const std::string* NameOf(const std::type_info& type) const;

private:
    std::map<std::string, GameObject::ComponentFactory, std::less<>> factories_;
    std::map<std::type_index, std::string> types_;
};

}  // namespace engine
