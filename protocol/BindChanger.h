#pragma once

#include <string>
#include <string_view>

namespace protocol {

// The class-name rule of the decoder: the library named in a stream is disregarded and the
// class is looked up among the game's own types by its name alone. The client offers it as
// Client::BindChanger.
class BindChanger {
public:
    // The simple name the encoder writes as its library (MS-NRBF BinaryLibrary record).
    static constexpr std::string_view kGameLibraryName = "Galley";
    // What follows the simple name in the full name.
    static constexpr std::string_view kGameLibraryQualifiers =
        ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static const std::string& GameLibraryFullName();
    // "{typeName}, {game library}" when the game defines typeName, otherwise the type in the
    // library the stream named. Nothing is loaded: this only names the type.
    static std::string BindToType(std::string_view assemblyName, std::string_view typeName);
    static bool IsGameType(std::string_view typeName);
};

}  // namespace protocol
