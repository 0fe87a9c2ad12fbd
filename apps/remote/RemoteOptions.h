#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/HostPort.h"
#include "apps/remote/RemoteCommandParser.h"
#include "engine/sockets/IpEndpoint.h"
#include "protocol/NetEvent.h"

namespace remote {

// What the command line asks of galley-remote.
struct RemoteOptions {
    // The relay: given as an address, or found by the SRV record of domain.
    std::optional<app::HostPort> server;
    std::string domain;
    // The DNS server for the SRV lookup; the system's when absent.
    std::optional<engine::sockets::IpEndpoint> dnsServer;

    std::string room;
    bool json = false;  // received events as JSON lines
    bool stay = false;  // after the commands, keep printing until the room or connection ends
    // How commands are read: the kitchen's last stage, and whether send holds known events to
    // their kinds and ranges.
    RemoteCommandParser::Settings parsing;
    // The longest wait for the connection, the join answer, each send and the closing.
    std::chrono::milliseconds timeout{5000};

    // The commands of the command line, as events; when there are none, lines are read instead.
    std::vector<protocol::NetEvent> commands;
};

}  // namespace remote
