#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/FieldTraits.h"

namespace engine::detail {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string readable = status == 0 && name ? name.get() : type.name();
    // The engine's own types read better without their namespace in a fault.
    if (readable.starts_with("engine::")) readable.erase(0, 8);
    return readable;
}

}  // namespace engine::detail
