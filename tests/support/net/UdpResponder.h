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
//
// A script of replies sends any number of datagrams per query, in order, each from the
// responder's port or from a second socket on another port (a stranger answering in its place).
class UdpResponder {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Script = std::function<std::optional<Bytes>(const Bytes& query)>;
    struct Reply {
        Bytes bytes;
        bool fromOtherPort = false;
    };
    using Replies = std::function<std::vector<Reply>(const Bytes& query)>;

    explicit UdpResponder(Script script)
        : UdpResponder(Replies([script = std::move(script)](const Bytes& query) {
              std::vector<Reply> replies;
              if (auto reply = script(query)) replies.push_back({std::move(*reply)});
              return replies;
          })) {}
    explicit UdpResponder(Replies replies) : replies_(std::move(replies)) {
        fd_ = BoundSocket(port_);
        otherFd_ = BoundSocket(otherPort_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~UdpResponder() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
        ::close(otherFd_);
    }
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t port() const { return port_; }
    std::uint16_t otherPort() const { return otherPort_; }
    std::vector<Bytes> queries() const {
        std::lock_guard lock(mutex_);
        return queries_;
    }

private:
    static int BoundSocket(std::uint16_t& port) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("UdpResponder: bind");
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return fd;
    }

    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            Bytes buffer(65536);
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            buffer.resize(static_cast<std::size_t>(n));
            {
                std::lock_guard lock(mutex_);
                queries_.push_back(buffer);
            }
            for (const Reply& reply : replies_(buffer))
                ::sendto(reply.fromOtherPort ? otherFd_ : fd_, reply.bytes.data(),
                         reply.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    Replies replies_;
    int fd_ = -1;
    int otherFd_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t otherPort_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Bytes> queries_;
    std::thread thread_;
};

}  // namespace galley_test
