#pragma once

#include <optional>
#include <string_view>

#include "engine/sockets/IpEndpoint.h"

namespace engine::sockets {

// GALLEY_DNS_SERVER=ADDR[:PORT] names the DNS server to ask instead of the system's, for
// custom networks and for tests. ADDR is an IPv4 address; PORT defaults to 53.
class DnsServerSetting {
public:
    static constexpr const char* kVariable = "GALLEY_DNS_SERVER";
    static constexpr std::uint16_t kDefaultPort = 53;

    // Nothing when the variable is unset or empty. A value that is set but malformed throws
    // std::invalid_argument: silently asking another server would hide the mistake.
    static std::optional<IpEndpoint> FromEnvironment();
    static IpEndpoint Parse(std::string_view value);
};

}  // namespace engine::sockets
