#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/common/KitchenBounds.h"

namespace relay {

// Everything an operator can set on the command line, with the defaults the relay runs with.
struct RelayOptions {
    using Seconds = std::chrono::duration<double>;

    // Where to listen; port 0 takes any free port (the log line "listening" names it).
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 7777;
    // The browser page and its WebSocket, on one port; off unless --web is given.
    bool web = false;
    std::string webAddress = "127.0.0.1";
    std::uint16_t webPort = 0;

    // A frame whose length prefix says more is refused and its connection closed.
    std::size_t maxFrameBytes = std::size_t{64} * 1024;
    // Members of one room, its creator included.
    std::size_t roomSize = 2;
    // Open connections from one source address; more are closed as soon as they are accepted.
    std::size_t maxConnectionsPerAddress = 16;
    // A connection that has no room this long after connecting (or after its room closed) is
    // closed.
    Seconds roomDeadline{30.0};
    // Once a frame has started to arrive, all of it must be in within this time.
    Seconds frameDeadline{10.0};
    // Bytes waiting to be written to one connection; a reader that lets more pile up is dropped.
    std::size_t maxQueuedBytes = std::size_t{1024} * 1024;

    // Failed joins: each connection and each source address may fail this many times in a row;
    // one failure is forgiven every joinFailureRefill.
    std::size_t joinFailuresPerConnection = 5;
    std::size_t joinFailuresPerAddress = 20;
    Seconds joinFailureRefill{10.0};

    // The kitchen's last progress stage, which the web page's stage control stops at
    // (/kitchen.json); the relay itself passes any stage on.
    std::int32_t lastStage = app::kitchen::kDefaultLastStage;

    // TCP keep-alive: probes start after this much silence, then every kKeepAliveInterval, and
    // kKeepAliveProbes unanswered ones end the connection. Silence alone never does.
    Seconds keepAliveIdle{60.0};
    static constexpr int kKeepAliveIntervalSeconds = 10;
    static constexpr int kKeepAliveProbes = 6;
};

}  // namespace relay
