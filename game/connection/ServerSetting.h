#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace Networking {

// Where the shared client finds the relay server.
//
// The server's domain is a constant of the build (the CMake option GALLEY_SERVER_DOMAIN), which
// the environment variable of the same name overrides; the SRV lookup asks for
// "_quellamarin._tcp." followed by it. GALLEY_SERVER=HOST:PORT names the relay directly and skips
// the lookup, for local play and tests. A program that runs the game may choose for its engine
// ahead of all of these (Choose), without touching the process's environment.
class ServerSetting {
public:
    static constexpr const char* kDomainVariable = "GALLEY_SERVER_DOMAIN";
    static constexpr const char* kServerVariable = "GALLEY_SERVER";

    struct Endpoint {
        std::string host;  // a host name or a textual IP address (IPv6 without brackets)
        std::uint16_t port = 0;

        std::string ToString() const;
        bool operator==(const Endpoint&) const = default;
    };

    // A program's choice for one engine: a relay by address, or a domain to look up.
    struct Chosen {
        std::optional<Endpoint> server;  // connect here without the lookup
        std::string domain;              // otherwise, when not empty, look this one up
        std::string origin;              // who chose, for the log: "galley --server"
    };
    // Read first by the engine's MainSocket, ahead of the environment. Main thread, before the
    // session starts.
    static void Choose(engine::Engine& engine, Chosen chosen);
    static std::optional<Chosen> ChosenFor(engine::Engine& engine);

    // The domain this build was made with; may be empty.
    static std::string_view BuildDomain();
    // The environment's domain when set and not empty, otherwise the build's. Throws
    // std::invalid_argument when there is none or it is not a domain name, so a lookup is never
    // sent for a name that cannot be asked.
    static std::string Domain();
    // `source` names where the text came from in the error.
    static std::string ParseDomain(std::string_view text,
                                   std::string_view source = kDomainVariable);

    // GALLEY_SERVER when set and not empty. A value that is set but malformed throws
    // std::invalid_argument: connecting elsewhere would hide the mistake.
    static std::optional<Endpoint> DirectServer();
    // "HOST:PORT" or "[IPV6]:PORT", PORT 1..65535.
    static Endpoint ParseEndpoint(std::string_view text);
};

}  // namespace Networking
