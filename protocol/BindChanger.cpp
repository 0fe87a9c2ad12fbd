#include "protocol/BindChanger.h"

#include "protocol/NetEvent.h"

namespace protocol {

const std::string& BindChanger::GameLibraryFullName() {
    static const std::string name =
        std::string(kGameLibraryName) + std::string(kGameLibraryQualifiers);
    return name;
}

// NetEvent is the one class the game puts on the wire.
bool BindChanger::IsGameType(std::string_view typeName) {
    return typeName == NetEvent::kClassName;
}

std::string BindChanger::BindToType(std::string_view assemblyName, std::string_view typeName) {
    std::string bound(typeName);
    bound += ", ";
    // A type Foo from library Bar, unknown to the game, becomes "Foo, Bar".
    bound += IsGameType(typeName) ? GameLibraryFullName() : std::string(assemblyName);
    return bound;
}

}  // namespace protocol
