#pragma once

#include <optional>
#include <string>

#include "apps/common/HostPort.h"
#include "engine/sockets/IpEndpoint.h"

namespace remote {

// Finds the relay by its SRV record as the headset does: the first record of the answer for
// "_quellamarin._tcp." + domain, whatever its priority.
class ServerLocator {
public:
    struct Result {
        std::optional<app::HostPort> server;
        std::string error;  // why there is none, naming the DNS server once one is chosen
    };

    // Blocks for the lookup's answer bound at most. Without dnsServer, the system's.
    static Result Lookup(const std::string& domain,
                         const std::optional<engine::sockets::IpEndpoint>& dnsServer);
};

}  // namespace remote
