/*
 * Turns HOST:PORT text into a checked host and port, and back again. Parse works inward: it splits
 * at the last colon, unwraps brackets, refuses bad host characters, then range-checks the port
 * and, if asked, requires a numeric address.
 */
#include "apps/common/HostPort.h"

#include <boost/asio/ip/address.hpp>
#include <limits>

#include "apps/common/PlainNumbers.h"

namespace app {

std::string HostPort::ToString() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<HostPort> HostPort::Parse(std::string_view text) {
    return Parse(text, Rules{});
}

std::optional<HostPort> HostPort::Parse(std::string_view text, Rules rules) {
    // The last colon splits, so "[::1]:80" gives "[::1]" and "80", while "::1:80" leaves "::1"
    // without brackets and is refused below.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    if (!host.empty() && host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    if (host.empty()) return std::nullopt;
    for (const char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '[' || c == ']' || c == '/')
            return std::nullopt;
    const auto port = ParseWholeNumber(text.substr(colon + 1));
    // Checked before the cast to 16 bits, where 65536 would wrap to 0.
    if (!port || *port > std::numeric_limits<std::uint16_t>::max() ||
        (*port == 0 && !rules.portZero))
        return std::nullopt;
    if (rules.addressOnly) {
        boost::system::error_code invalid;
        // Only the error counts; the host is kept as typed.
        boost::asio::ip::make_address(std::string(host), invalid);
        if (invalid) return std::nullopt;
    }
    return HostPort{std::string(host), static_cast<std::uint16_t>(*port)};
}

}  // namespace app
