#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

// Type-erased operations on one field, built once per field type.
struct FieldOps {
    void (*copy)(void* destination, const void* source);
    void (*remap)(void* field, const ObjectRemap& remap);
    std::string (*describe)(const void* field);
    // Points a reference field (a Ref, or a list of them) at `targets`; false, with the field
    // unchanged, when it holds no references or a target is not of its type.
    bool (*point)(void* field, std::span<Object* const> targets);
    // Reads the field from data, leaving it unchanged on a fault (reported to the reader).
    bool (*read)(void* field, const DataNode& data, FieldReader& reader);
    // The field as data, or nothing for a type data cannot hold.
    std::optional<DataNode> (*write)(const void* field, FieldWriter& writer);
    const std::type_info& type;
};

template <class T>
const FieldOps& FieldOpsOf() {
    static const FieldOps ops{
        [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
        [](void* f, const ObjectRemap& r) { FieldTraits<T>::Remap(*static_cast<T*>(f), r); },
        [](const void* f) { return FieldTraits<T>::Describe(*static_cast<const T*>(f)); },
        [](void* f, std::span<Object* const> targets) {
            if constexpr (requires(T & v) { FieldTraits<T>::Point(v, targets); }) {
                return FieldTraits<T>::Point(*static_cast<T*>(f), targets);
            } else {
                return false;
            }
        },
        [](void* f, const DataNode& data, FieldReader& reader) {
            return detail::ReadAny(*static_cast<T*>(f), data, reader);
        },
        [](const void* f, FieldWriter& writer) {
            return detail::WriteAny(*static_cast<const T*>(f), writer);
        },
        typeid(T),
    };
    return ops;
}

struct FieldRef {
    void* value;
    const FieldOps* ops;
};

// A component's editor fields, listed in one place (Component::Fields) in their editor order.
// The same list drives copying on Instantiate, reference remapping, state dumps and reading and
// writing content files.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T>
    FieldVisitor& operator()(const char* name, T& value) {
        Visit(name, FieldRef{&value, &FieldOpsOf<T>()});
        return *this;
    }
    // A second name of the field just visited, under which older data holds it; read, never
    // written.
    FieldVisitor& Alias(const char* name) {
        VisitAlias(name);
        return *this;
    }

protected:
    virtual void Visit(const char* name, FieldRef field) = 0;
    virtual void VisitAlias(const char* /*name*/) {}
};

}  // namespace engine
