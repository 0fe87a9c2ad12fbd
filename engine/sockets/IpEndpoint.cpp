/*
 * Converts between IPv4 endpoints and their text form. Parse splits off an optional port and
 * leaves the address to ParseAddress; a bad part in either makes the whole result empty.
 */
#include "engine/sockets/IpEndpoint.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace engine::sockets {

std::string IpEndpoint::AddressText() const {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

std::string IpEndpoint::ToString() const {
    return AddressText() + ":" + std::to_string(port);
}

std::optional<std::array<std::uint8_t, 4>> IpEndpoint::ParseAddress(std::string_view text) {
    // Four groups of three digits and three dots make 15 characters, which leaves the buffer's
    // last byte as the terminator inet_pton needs.
    if (text.empty() || text.size() > 15) return std::nullopt;
    char buffer[16] = {};
    std::memcpy(buffer, text.data(), text.size());
    in_addr parsed{};
    // inet_pton takes dotted quads only: no shorthand forms, no octal, no trailing text.
    if (inet_pton(AF_INET, buffer, &parsed) != 1) return std::nullopt;
    std::array<std::uint8_t, 4> out{};
    // s_addr is in network byte order, so a plain byte copy puts the first number of the quad in
    // out[0] on any host.
    std::memcpy(out.data(), &parsed.s_addr, 4);
    return out;
}

std::optional<IpEndpoint> IpEndpoint::Parse(std::string_view text, std::uint16_t defaultPort) {
    std::string_view addressPart = text;
    std::uint16_t port = defaultPort;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        addressPart = text.substr(0, colon);
        const std::string_view portPart = text.substr(colon + 1);
        // Five digits are enough for 65535 and keep the value far from overflow; 99999 still gets
        // through to the range check below.
        if (portPart.empty() || portPart.size() > 5) return std::nullopt;
        unsigned value = 0;
        const auto [end, ec] =
            std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
        if (ec != std::errc{} || end != portPart.data() + portPart.size() || value == 0 ||
            value > 65535)
            return std::nullopt;
        port = static_cast<std::uint16_t>(value);
    }
    const auto address = ParseAddress(addressPart);
    if (!address) return std::nullopt;
    return IpEndpoint{*address, port};
}

}  // namespace engine::sockets
