#pragma once

#include <boost/asio/ip/tcp.hpp>

#include "apps/relay/RelayOptions.h"

namespace relay {

// No delay, and TCP keep-alive on the relay's own schedule: dead peers are found by probes,
// never by a member's silence. For every peer socket, whatever it speaks.
void ApplyPeerSocketOptions(boost::asio::ip::tcp::socket& socket, const RelayOptions& options);

}  // namespace relay
