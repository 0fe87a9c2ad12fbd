/*
 * Sets TCP options on a peer's socket, through Asio and, for the keep-alive timings, through
 * setsockopt on its descriptor. Results are ignored, so a refused option does not end the
 * connection.
 */
#include "apps/relay/PeerSocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace relay {

void ApplyPeerSocketOptions(boost::asio::ip::tcp::socket& socket, const RelayOptions& options) {
    boost::system::error_code ignored;
    socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    socket.set_option(boost::asio::socket_base::keep_alive(true), ignored);
    // The system's keep-alive waits two hours before its first probe; ours follow the setting.
    const int fd = socket.native_handle();
    // The cast drops fractions: 2.9 becomes 2. The floor of 1 keeps 0.5 from becoming 0, which is
    // no valid idle time.
    const int idle = std::max(1, static_cast<int>(options.keepAliveIdle.count()));
    const int interval = RelayOptions::kKeepAliveIntervalSeconds;
    const int probes = RelayOptions::kKeepAliveProbes;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

}  // namespace relay
