/*
 * Runs a small UDP server on its own thread so that client code can be tested against scripted
 * replies. The constructor binds the socket and starts the thread, which records each datagram,
 * asks the script and sends its answer; the destructor stops and joins it. The script runs on that
 * thread, so state it shares with the test needs its own synchronisation.
 */
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace galley_test {

// A scripted DNS server double on 127.0.0.1 and a free port: for each datagram it receives, the
// script returns the reply to send, or nothing to stay silent. Records every query.
class UdpResponder {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Script = std::function<std::optional<Bytes>(const Bytes& query)>;

    explicit UdpResponder(Script script) : script_(std::move(script)) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("UdpResponder: bind");
        // The port was left at 0 for the system to choose, so the real one is read back here.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since Serve uses fd_ at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~UdpResponder() {
        stop_ = true;
        // Joined before the close, so the thread never polls a closed descriptor.
        thread_.join();
        ::close(fd_);
    }
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t port() const { return port_; }
    std::vector<Bytes> queries() const {
        std::lock_guard lock(mutex_);
        return queries_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout lets the loop notice stop_ when no datagram comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            Bytes buffer(65536);
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            buffer.resize(static_cast<std::size_t>(n));
            {
                // Released before the script runs, so a script may call queries(); a client
                // holding a reply finds its query already recorded.
                std::lock_guard lock(mutex_);
                queries_.push_back(buffer);
            }
            // Tests the optional, not the size: an empty reply is still sent, as a zero-length
            // datagram.
            if (auto reply = script_(buffer))
                ::sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    Script script_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Bytes> queries_;
    std::thread thread_;
};

}  // namespace galley_test
