// The DNS answer walk on arbitrary datagrams: records or a DecodeError, never anything else, and
// no name longer than a DNS name can be.
#include <cstdint>
#include <cstdlib>

#include "game/event_client/DnsResolver.h"
#include "protocol/DecodeError.h"

namespace Netwoking {
struct DnsResolverAccess {
    static std::vector<SrvRecord> Parse(std::span<const std::uint8_t> response) {
        return DnsResolver::ParseSrvRecords(response);
    }
    static std::string ReadName(std::span<const std::uint8_t> response, std::size_t& position) {
        return DnsResolver::ReadDomainName(response, position);
    }
};
}  // namespace Netwoking

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::span(data, size);
    try {
        for (const auto& r : Netwoking::DnsResolverAccess::Parse(bytes))
            if (r.Target.size() > 253) std::abort();
    } catch (const protocol::DecodeError&) {
    }
    // A name read from anywhere: the position only ever moves forward, within the datagram.
    for (std::size_t start = 0; start < size && start < 64; ++start) {
        std::size_t position = start;
        try {
            Netwoking::DnsResolverAccess::ReadName(bytes, position);
            if (position <= start || position > size) std::abort();
        } catch (const protocol::DecodeError&) {
        }
    }
    return 0;
}
