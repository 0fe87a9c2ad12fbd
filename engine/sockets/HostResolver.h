#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/sockets/Deadline.h"

struct addrinfo;

namespace engine::sockets {

// The system resolver under a deadline. getaddrinfo has no time limit of its own that a caller
// can set, so a host name is looked up on a helper thread that the caller stops waiting for when
// the deadline passes; the thread finishes on its own and frees what it found. A textual address
// is converted on the spot, without a thread.
class HostResolver {
public:
    using AddressList = std::unique_ptr<addrinfo, void (*)(addrinfo*)>;
    // getaddrinfo's signature, so tests can stand in a lookup that takes as long as they need.
    using Lookup = std::function<int(const char* host, const char* service, const addrinfo* hints,
                                     addrinfo** found)>;

    // The addresses of host for a stream socket to the numeric service. Throws std::system_error:
    // std::errc::host_unreachable when the name does not resolve, std::errc::timed_out when the
    // lookup outlasted the deadline.
    static AddressList ResolveStream(const std::string& host, const std::string& service,
                                     const Deadline& deadline);
    static AddressList ResolveStream(const std::string& host, const std::string& service,
                                     const Deadline& deadline, Lookup lookup);
};

}  // namespace engine::sockets
