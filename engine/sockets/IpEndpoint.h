#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sockets {

// An IPv4 address and a port.
struct IpEndpoint {
    std::array<std::uint8_t, 4> address{};
    std::uint16_t port = 0;

    // "a.b.c.d:port"
    std::string ToString() const;
    // "a.b.c.d" only.
    std::string AddressText() const;

    // Accepts "ADDR" (taking defaultPort) or "ADDR:PORT"; ADDR is a dotted IPv4 address and PORT
    // is 1..65535. Anything else gives nothing.
    static std::optional<IpEndpoint> Parse(std::string_view text, std::uint16_t defaultPort);
    static std::optional<std::array<std::uint8_t, 4>> ParseAddress(std::string_view text);

    bool operator==(const IpEndpoint&) const = default;
};

}  // namespace engine::sockets
