/*
 * Formats endpoints and sets up listening sockets. The Asio calls used here throw, so the first
 * step that fails ends the setup.
 */
#include "apps/relay/Listener.h"

namespace relay {

using boost::asio::ip::tcp;

std::string EndpointText(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host =
        address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

tcp::endpoint Listen(tcp::acceptor& acceptor, const std::string& address, std::uint16_t port) {
    const tcp::endpoint wanted(boost::asio::ip::make_address(address), port);
    acceptor.open(wanted.protocol());
    // Has to come before bind; it lets a restarted relay take its port while old connections
    // linger in TIME_WAIT.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(wanted);
    acceptor.listen(boost::asio::socket_base::max_listen_connections);
    return acceptor.local_endpoint();
}

}  // namespace relay
