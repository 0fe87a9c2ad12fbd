#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown when code dereferences a reference that counts as absent: empty, or pointing at an
// object that has been destroyed. The engine catches it at the component boundary and logs it.
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
