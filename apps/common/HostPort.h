#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// A host (a name, an IPv4 address or an IPv6 address) and a port, as "HOST:PORT" or
// "[IPv6]:PORT" on a command line.
struct HostPort {
    std::string host;  // an IPv6 address without its brackets
    std::uint16_t port = 0;

    struct Rules {
        bool addressOnly = false;  // a numeric address, no name: where to listen
        bool portZero = false;     // port 0, "any free one", is allowed
    };

    // "HOST:PORT", an IPv6 host in brackets.
    std::string ToString() const;
    // PORT in decimal, 1 to 65535 (0 too with portZero). Anything else gives nothing: an IPv6
    // address without brackets cannot be told from its port, and a host with a blank, a control
    // character, a bracket or a slash is no host.
    static std::optional<HostPort> Parse(std::string_view text, Rules rules);
    static std::optional<HostPort> Parse(std::string_view text);

    bool operator==(const HostPort&) const = default;
};

}  // namespace app
