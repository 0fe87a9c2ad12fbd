/*
 * Converts a relay address to and from its text form, using brackets to keep an IPv6 host's colons
 * apart from the port's.
 */
#include "apps/remote/ServerAddress.h"

#include <charconv>

namespace remote {

std::string ServerAddress::ToString() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<ServerAddress> ServerAddress::Parse(std::string_view text) {
    // The last colon starts the port: "[::1]:80" splits into "[::1]" and "80".
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.front() == '[') {
        // Under three characters the brackets hold nothing.
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Checking end rejects trailing characters such as "80x"; numbers too large for unsigned come
    // back as an error.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 ||
        value > 65535)
        return std::nullopt;
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

}  // namespace remote
