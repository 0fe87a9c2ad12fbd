#include "engine/sockets/UdpSocket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine::sockets {

namespace {

[[noreturn]] void ThrowErrno(const char* what) {
    throw std::system_error(errno, std::system_category(), what);
}

// The largest UDP payload over IPv4.
constexpr std::size_t kMaxDatagram = 65507;

}  // namespace

UdpSocket::UdpSocket() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) ThrowErrno("cannot open UDP socket");
}

UdpSocket::~UdpSocket() {
    Close();
}

void UdpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void UdpSocket::Connect(const IpEndpoint& remote) {
    if (fd_ < 0)
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                "socket closed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(remote.port);
    std::memcpy(&addr.sin_addr.s_addr, remote.address.data(), 4);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        ThrowErrno("cannot connect UDP socket");
}

void UdpSocket::Send(std::span<const std::uint8_t> datagram) {
    if (fd_ < 0)
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                "socket closed");
    ssize_t n;
    do {
        n = ::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) ThrowErrno("cannot send datagram");
    if (static_cast<std::size_t>(n) != datagram.size())
        throw std::system_error(std::make_error_code(std::errc::message_size),
                                "datagram cut short");
}

std::vector<std::uint8_t> UdpSocket::Receive(std::chrono::milliseconds timeout) {
    if (fd_ < 0)
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                "socket closed");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("cannot wait for datagram");
        }
        if (rc == 0) break;
        std::vector<std::uint8_t> buffer(kMaxDatagram);
        ssize_t n;
        do {
            n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
            ThrowErrno("cannot receive datagram");
        }
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
    throw std::system_error(std::make_error_code(std::errc::timed_out),
                            "no datagram within the time limit");
}

}  // namespace engine::sockets
