/*
 * Looks up the relay's SRV record and turns each outcome, an empty answer and a thrown failure
 * included, into a Result, so that the caller has one error text to print.
 */
#include "apps/remote/ServerLocator.h"

#include <exception>

#include "apps/remote/TerminalText.h"
#include "game/event_client/DnsResolver.h"

namespace remote {

ServerLocator::Result ServerLocator::Lookup(
    const std::string& domain, const std::optional<engine::sockets::IpEndpoint>& dnsServer) {
    using Netwoking::DnsResolver;
    // Used in messages alone, hence escaped; the lookup itself gets the domain as given.
    const std::string name =
        TerminalText::Escape(std::string(DnsResolver::kServicePrefix) + domain);
    try {
        // Inside the try, so that a failure to determine the system's DNS server becomes an error
        // text as well.
        const engine::sockets::IpEndpoint server =
            dnsServer ? *dnsServer : DnsResolver::GetSystemDnsServer();
        const auto records = DnsResolver::GetSrvRecords(domain, server);
        if (records.empty())
            return {std::nullopt, "the answer of DNS server " + server.ToString() +
                                      " holds no SRV record for " + name};
        const auto& first = records.front();
        return {app::HostPort{first.Target, first.Port}, {}};
    } catch (const std::exception& e) {
        // The resolver's failures name the DNS server already.
        return {std::nullopt, "the lookup of " + name + " failed: " + e.what()};
    }
}

}  // namespace remote
