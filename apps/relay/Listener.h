#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <string>

namespace relay {

// "192.0.2.10:51234", or "[2001:db8::1]:51234" for IPv6: how the log names an endpoint.
std::string EndpointText(const boost::asio::ip::tcp::endpoint& endpoint);

// Opens, binds and listens `acceptor` on address:port (port 0 takes any free one); returns where
// it listens. Throws boost::system::system_error when the address cannot be bound.
boost::asio::ip::tcp::endpoint Listen(boost::asio::ip::tcp::acceptor& acceptor,
                                      const std::string& address, std::uint16_t port);

}  // namespace relay
