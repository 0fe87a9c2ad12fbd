#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sockets/IpEndpoint.h"
#include "game/event_client/SrvRecord.h"

namespace Netwoking {

struct DnsResolverAccess;

// The game's own minimal DNS client: one SRV query over UDP, straight to the configured server.
// Every failure throws (std::runtime_error and kin), naming the server once one is chosen; the
// socket is closed on every path.
//
// The answer is the first datagram from the server that carries the query's ID: anything else
// that arrives meanwhile (a late answer to an earlier query, a stray or forged datagram) is
// logged and discarded, and the wait goes on within the same bound. An answer that is truncated
// or carries an error code (SERVFAIL, NXDOMAIN, REFUSED...) is a failure, logged as a warning:
// its records, if any, are not the whole answer.
class DnsResolver {
public:
    DnsResolver() = delete;

    static constexpr std::string_view kServicePrefix = "_quellamarin._tcp.";
    static constexpr std::uint16_t kTypeSrv = 33;
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};

    // SRV records of "_quellamarin._tcp." + domain, in the order of the answer; empty when the
    // name exists but has none. Blocks for kAnswerTimeout at most.
    static std::vector<SrvRecord> GetSrvRecords(const std::string& domain);
    // The same, asking the given server.
    static std::vector<SrvRecord> GetSrvRecords(const std::string& domain,
                                                const engine::sockets::IpEndpoint& server);
    // The same, waiting at most answerTimeout for the answer.
    static std::vector<SrvRecord> GetSrvRecords(const std::string& domain,
                                                const engine::sockets::IpEndpoint& server,
                                                std::chrono::milliseconds answerTimeout);

    // GALLEY_DNS_SERVER when set, otherwise the first IPv4 DNS server of the first interface that
    // is up and not loopback, port 53.
    static engine::sockets::IpEndpoint GetSystemDnsServer();

private:
    friend struct DnsResolverAccess;

    static std::vector<std::uint8_t> BuildDnsQuery(std::string_view domain,
                                                   std::uint16_t queryType);
    static std::uint16_t NewQueryId();
    static std::vector<SrvRecord> ParseSrvRecords(std::span<const std::uint8_t> response);
    static std::string ReadDomainName(std::span<const std::uint8_t> response,
                                      std::size_t& position);
};

}  // namespace Netwoking
