#include "engine/sockets/TcpConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/sockets/Deadline.h"
#include "engine/sockets/HostResolver.h"

namespace engine::sockets {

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
    std::atomic<std::int64_t> writeDeadlineMs{-1};  // none
};

namespace {

void SetNoDelay(int fd) {
    // Frames are small and written whole; waiting to coalesce them only adds latency.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Back to blocking reads for the receive thread; writes bound their own waits.
bool SetBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// What FinishConnect gives when the deadline passed before the connection was made.
constexpr int kDeadlinePassed = -1;

// Connects the non-blocking socket fd to a; 0 when connected, otherwise the errno value or
// kDeadlinePassed.
int FinishConnect(int fd, const addrinfo* a, const Deadline& deadline) {
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) return 0;
    // Interrupted, the connect goes on by itself: wait for it like for one in progress.
    if (errno != EINPROGRESS && errno != EINTR) return errno;
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int rc = ::poll(&p, 1, deadline.PollTimeout());
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return errno;
        if (rc == 0) return kDeadlinePassed;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
        return error;
    }
}

}  // namespace

std::shared_ptr<TcpConnection> TcpConnection::Connect(const std::string& host, std::uint16_t port,
                                                      std::chrono::milliseconds deadlineBudget) {
    const Deadline deadline(deadlineBudget);
    const std::string service = std::to_string(port);
    const HostResolver::AddressList list = HostResolver::ResolveStream(host, service, deadline);
    int lastError = EHOSTUNREACH;
    for (const addrinfo* a = list.get(); a; a = a->ai_next) {
        // Non-blocking while connecting, so that the wait is ours to bound: a listener whose
        // accept queue is full drops the handshake, and the system retries it for minutes.
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int error = FinishConnect(fd, a, deadline);
        if (error == 0 && !SetBlocking(fd)) error = errno;
        if (error == 0) {
            SetNoDelay(fd);
            return std::shared_ptr<TcpConnection>(new TcpConnection(fd));
        }
        ::close(fd);
        if (error == kDeadlinePassed)
            throw std::system_error(std::make_error_code(std::errc::timed_out),
                                    "cannot connect to " + host + ":" + service + " within " +
                                        std::to_string(deadline.budget().count()) + " ms");
        lastError = error;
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
        throw std::system_error(std::make_error_code(std::errc::not_connected),
                                "connection closed");
    const auto budget = writeDeadline();
    const Deadline deadline(budget.value_or(std::chrono::milliseconds::max()));
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away must give an error here, not kill the process.
        // MSG_DONTWAIT: the wait is a poll below, bounded; the descriptor itself stays blocking
        // for the receive thread.
        const ssize_t n = ::send(state_->fd, bytes.data() + sent, bytes.size() - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw std::system_error(errno, std::system_category(), "write failed");
        // The peer's window and our send buffer are full: wait for room, or for the deadline.
        const auto timedOut = [&] {
            return std::system_error(
                std::make_error_code(std::errc::timed_out),
                "write did not finish within " + std::to_string(budget->count()) + " ms (" +
                    std::to_string(sent) + " of " + std::to_string(bytes.size()) + " bytes sent)");
        };
        if (budget && deadline.Passed()) throw timedOut();
        pollfd p{state_->fd, POLLOUT, 0};
        const int rc = ::poll(&p, 1, budget ? deadline.PollTimeout() : -1);
        if (rc < 0 && errno != EINTR)
            throw std::system_error(errno, std::system_category(), "write failed");
        if (rc == 0) throw timedOut();
    }
}

void TcpConnection::SetWriteDeadline(std::chrono::milliseconds deadline) {
    state_->writeDeadlineMs = std::max<std::int64_t>(deadline.count(), 0);
}

std::optional<std::chrono::milliseconds> TcpConnection::writeDeadline() const {
    const std::int64_t ms = state_->writeDeadlineMs.load();
    if (ms < 0) return std::nullopt;
    return std::chrono::milliseconds(ms);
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

bool TcpConnection::IsClosed() const {
    return state_->closed.load();
}

bool TcpConnection::OnReceiveThread() const {
    return thread_.get_id() == std::this_thread::get_id();
}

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

}  // namespace engine::sockets
