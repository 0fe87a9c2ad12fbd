#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/FieldVisitor.h"

namespace engine {

class Component;
class Object;

// Editor fields by name, for builders that set them from data (a content loader): the same lists
// that drive Instantiate and the dumps. A field the component does not list, or a value of another
// type, throws std::invalid_argument naming the field; the component is left unchanged.
std::optional<FieldRef> FindField(Component& component, std::string_view name);

// Copies `value` into the field `name`, which must be exactly a T.
template <class T>
void SetField(Component& component, std::string_view name, const T& value);

// Points the reference field `name` (a Ref<T>, or a list of them) at `targets`, each of which must
// be a T; a single nullptr clears a Ref. References between objects of one SceneBatch are set this
// way before any of them runs Awake.
void PointField(Component& component, std::string_view name, std::span<Object* const> targets);
void PointField(Component& component, std::string_view name, Object* target);

namespace detail {
FieldRef RequireField(Component& component, std::string_view name);
[[noreturn]] void ThrowFieldType(const Component& component, std::string_view name,
                                 const std::type_info& given);
}  // namespace detail

template <class T>
void SetField(Component& component, std::string_view name, const T& value) {
    const FieldRef field = detail::RequireField(component, name);
    if (field.ops->type != typeid(T)) detail::ThrowFieldType(component, name, typeid(T));
    field.ops->copy(field.value, &value);
}

}  // namespace engine
