#pragma once

#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

// Type-erased operations on one field, built once per field type.
struct FieldOps {
    void (*copy)(void* destination, const void* source);
    void (*remap)(void* field, const ObjectRemap& remap);
    std::string (*describe)(const void* field);
    const std::type_info& type;
};

template <class T>
const FieldOps& FieldOpsOf() {
    static const FieldOps ops{
        [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
        [](void* f, const ObjectRemap& r) { FieldTraits<T>::Remap(*static_cast<T*>(f), r); },
        [](const void* f) { return FieldTraits<T>::Describe(*static_cast<const T*>(f)); },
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
