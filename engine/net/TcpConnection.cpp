#include "engine/net/TcpConnection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace engine::net {

struct TcpConnection::State {
    explicit State(int socketFd) : fd(socketFd) {}
    // The descriptor is closed only here, once the receive thread is done with it, so a
    // concurrent recv never sees a descriptor number that has been reused.
    ~State() { ::close(fd); }

    const int fd;
    std::atomic<bool> closed{false};
    std::mutex mutex;  // guards the pending request
    std::condition_variable wake;
    ReadHandler pending;
    std::size_t pendingSize = 0;
};

namespace {

void SetNoDelay(int fd) {
    // Frames are small and written whole; waiting to coalesce them only adds latency.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

std::shared_ptr<TcpConnection> TcpConnection::Connect(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        throw std::system_error(std::make_error_code(std::errc::host_unreachable),
                                "cannot resolve " + host + ": " + ::gai_strerror(rc));
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, ::freeaddrinfo);
    int lastError = EHOSTUNREACH;
    for (addrinfo* a = list.get(); a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int rc;
        do {
            rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            SetNoDelay(fd);
            return std::shared_ptr<TcpConnection>(new TcpConnection(fd));
        }
        lastError = errno;
        ::close(fd);
    }
    throw std::system_error(lastError, std::system_category(),
                            "cannot connect to " + host + ":" + service);
}

std::shared_ptr<TcpConnection> TcpConnection::Adopt(int socketFd) {
    if (socketFd < 0) throw std::invalid_argument("TcpConnection::Adopt: no socket");
    SetNoDelay(socketFd);
    return std::shared_ptr<TcpConnection>(new TcpConnection(socketFd));
}

TcpConnection::TcpConnection(int socketFd) : state_(std::make_shared<State>(socketFd)) {
    thread_ = std::thread(&TcpConnection::ReceiveLoop, state_);
}

TcpConnection::~TcpConnection() {
    Close();
    if (!thread_.joinable()) return;
    // Destroyed from one of its own read handlers: the thread still needs to unwind; it holds
    // the state, so letting it finish on its own is safe.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void TcpConnection::Write(std::span<const std::uint8_t> bytes) {
    if (state_->closed.load())
        throw std::system_error(std::make_error_code(std::errc::not_connected), "connection closed");
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away must give an error here, not kill the process.
        const ssize_t n = ::send(state_->fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::system_category(), "write failed");
        }
        sent += static_cast<std::size_t>(n);
    }
}

void TcpConnection::AsyncRead(std::size_t maxBytes, ReadHandler handler) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->pending) throw std::logic_error("TcpConnection: a read is already pending");
        state_->pending = std::move(handler);
        state_->pendingSize = maxBytes;
    }
    state_->wake.notify_one();
}

void TcpConnection::Close() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed.exchange(true)) return;
    }
    // shutdown, not close: it wakes a blocked recv and keeps the descriptor valid until the
    // receive thread has left it.
    ::shutdown(state_->fd, SHUT_RDWR);
    state_->wake.notify_all();
}

bool TcpConnection::IsClosed() const { return state_->closed.load(); }

bool TcpConnection::OnReceiveThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void TcpConnection::ReceiveLoop(std::shared_ptr<State> state) {
    for (;;) {
        ReadHandler handler;
        std::size_t size = 0;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->closed.load() || state->pending; });
            if (!state->pending) return;
            handler = std::move(state->pending);
            state->pending = nullptr;
            size = state->pendingSize;
        }
        ReadResult result;
        if (state->closed.load()) {
            result.error = std::make_error_code(std::errc::operation_canceled);
            handler(std::move(result));
            return;
        }
        std::vector<std::uint8_t> buffer(size);
        ssize_t n;
        do {
            n = ::recv(state->fd, buffer.data(), buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (state->closed.load()) {
            // Our own Close woke the read; report it as cancelled, not as the peer closing.
            result.error = std::make_error_code(std::errc::operation_canceled);
        } else if (n < 0) {
            result.error = std::error_code(errno, std::system_category());
        } else {
            buffer.resize(static_cast<std::size_t>(n));
            result.bytes = std::move(buffer);
        }
        handler(std::move(result));
    }
}

}  // namespace engine::net
