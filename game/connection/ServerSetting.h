#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Networking {

// Where the shared client finds the relay server.
//
// The server's domain is a constant of the build (the CMake option GALLEY_SERVER_DOMAIN), which
// the environment variable of the same name overrides; the SRV lookup asks for
// "_quellamarin._tcp." followed by it. GALLEY_SERVER=HOST:PORT names the relay directly and skips
// the lookup, for local play and tests.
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

    // The domain this build was made with; may be empty.
    static std::string_view BuildDomain();
    // The environment's domain when set and not empty, otherwise the build's. Throws
    // std::invalid_argument when there is none or it is not a domain name, so a lookup is never
    // sent for a name that cannot be asked.
    static std::string Domain();
    static std::string ParseDomain(std::string_view text);

    // GALLEY_SERVER when set and not empty. A value that is set but malformed throws
    // std::invalid_argument: connecting elsewhere would hide the mistake.
    static std::optional<Endpoint> DirectServer();
    // "HOST:PORT" or "[IPV6]:PORT", PORT 1..65535.
    static Endpoint ParseEndpoint(std::string_view text);
};

}  // namespace Networking
