/*
 * Reads an optional DNS server endpoint from the environment, leaving the syntax to
 * IpEndpoint::Parse and turning its empty result into an exception.
 */
#include "engine/sockets/DnsServerSetting.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine::sockets {

IpEndpoint DnsServerSetting::Parse(std::string_view value) {
    if (auto endpoint = IpEndpoint::Parse(value, kDefaultPort)) return *endpoint;
    throw std::invalid_argument(std::string(kVariable) +
                                " must be ADDR or ADDR:PORT with an IPv4 address, not \"" +
                                std::string(value) + "\"");
}

std::optional<IpEndpoint> DnsServerSetting::FromEnvironment() {
    const char* value = std::getenv(kVariable);
    // Set but empty counts as unset, so it does not reach Parse and throw.
    if (!value || !*value) return std::nullopt;
    return Parse(value);
}

}  // namespace engine::sockets
