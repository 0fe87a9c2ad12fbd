#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/sockets/IpEndpoint.h"

namespace engine::sockets {

// A UDP socket (IPv4). Once connected, only datagrams from that endpoint are received.
// Every failure throws std::system_error; the socket closes when destroyed.
class UdpSocket {
public:
    UdpSocket();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    void Connect(const IpEndpoint& remote);
    void Send(std::span<const std::uint8_t> datagram);
    // Waits at most `timeout` for one datagram and returns it (possibly empty: a zero-length
    // datagram is a datagram). Throws std::errc::timed_out when none came in time.
    std::vector<std::uint8_t> Receive(std::chrono::milliseconds timeout);
    void Close();

private:
    int fd_ = -1;
};

}  // namespace engine::sockets
