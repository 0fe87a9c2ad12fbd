#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace galley_test {

// The far end of a client's TCP connection, scripted by a test: listens on 127.0.0.1 and a free
// port, accepts one connection, writes bytes exactly as told and reads with bounded waits.
class LoopbackPeer {
public:
    static constexpr std::chrono::milliseconds kWait{5000};

    // receiveBuffer, when given, is the SO_RCVBUF of the accepted connection: a small one lets a
    // peer that never reads hold up its client's writes soon.
    explicit LoopbackPeer(int receiveBuffer = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("socket");
        // Set on the listener, so the connection has it from the handshake on.
        if (receiveBuffer > 0)
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 4) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~LoopbackPeer() {
        if (conn_ >= 0) ::close(conn_);
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return port_; }

    void Accept() {
        WaitReadable(listener_);
        conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn_ < 0) throw std::runtime_error("accept");
        int one = 1;
        ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    // One send call per invocation; the kernel may still merge or split segments.
    void Send(std::span<const std::uint8_t> bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(conn_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error("send");
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    std::vector<std::uint8_t> ReadExactly(std::size_t count) {
        std::vector<std::uint8_t> out(count);
        std::size_t got = 0;
        while (got < count) {
            WaitReadable(conn_);
            const ssize_t n = ::recv(conn_, out.data() + got, count - got, 0);
            if (n <= 0)
                throw std::runtime_error("connection ended after " + std::to_string(got) +
                                         " bytes");
            got += static_cast<std::size_t>(n);
        }
        return out;
    }

    // Reads one frame written by the client and returns its payload.
    std::vector<std::uint8_t> ReadFrame() {
        const auto prefix = ReadExactly(4);
        const std::uint32_t length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 |
                                     static_cast<std::uint32_t>(prefix[3]) << 24;
        return ReadExactly(length);
    }

    // True once the client has closed its side (a read gives end of stream).
    bool WaitForEndOfStream() {
        WaitReadable(conn_);
        std::uint8_t b;
        return ::recv(conn_, &b, 1, 0) == 0;
    }

    // Ends the connection; with reset, with an RST instead of an orderly close.
    void Close(bool reset = false) {
        if (reset) {
            linger l{1, 0};
            ::setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(conn_);
        conn_ = -1;
    }

private:
    static void WaitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, static_cast<int>(kWait.count()));
        } while (rc < 0 && errno == EINTR);
        if (rc <= 0) throw std::runtime_error("peer: nothing to read within the bound");
    }

    int listener_ = -1;
    int conn_ = -1;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline std::uint16_t UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    if (!bound) throw std::runtime_error("no loopback port to release");
    return ntohs(addr.sin_port);
}

}  // namespace galley_test
