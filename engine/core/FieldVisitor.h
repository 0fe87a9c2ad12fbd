#pragma once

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
        typeid(T),
    };
    return ops;
}

struct FieldRef {
    void* value;
    const FieldOps* ops;
};

// A component's editor fields, listed in one place (Component::Fields) in their editor order.
// The same list drives copying on Instantiate, reference remapping and state dumps.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T>
    FieldVisitor& operator()(const char* name, T& value) {
        Visit(name, FieldRef{&value, &FieldOpsOf<T>()});
        return *this;
    }

protected:
    virtual void Visit(const char* name, FieldRef field) = 0;
};

}  // namespace engine
