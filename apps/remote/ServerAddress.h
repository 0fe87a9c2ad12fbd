#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace remote {

// Where the relay listens: a host (a name, an IPv4 address or an IPv6 address) and a port.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;

    // "HOST:PORT", with an IPv6 host in brackets.
    std::string ToString() const;
    // "HOST:PORT" or "[IPv6]:PORT", PORT 1..65535. Anything else gives nothing; an IPv6 address
    // without brackets cannot be told from its port.
    static std::optional<ServerAddress> Parse(std::string_view text);

    bool operator==(const ServerAddress&) const = default;
};

}  // namespace remote
