#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::sockets {

// The outcome of one read: an error, or the bytes received (none when the peer closed).
// A read still pending when the connection is closed locally ends with
// std::errc::operation_canceled.
struct ReadResult {
    std::error_code error;
    std::vector<std::uint8_t> bytes;
};

// One TCP connection. Writes block the calling thread, for no longer than the write deadline;
// reads are started with AsyncRead and complete on the connection's own receive thread, one at a
// time, so a completion may start the next read without any lock. Write and the receive thread
// may use the connection at once.
class TcpConnection {
public:
    using ReadHandler = std::function<void(ReadResult&&)>;

    // Resolves `host` with the system resolver (a name or a textual address) and connects to the
    // first address that accepts, all within `deadline`. Throws std::system_error when nothing can
    // be reached, with std::errc::timed_out when the deadline passed first.
    static std::shared_ptr<TcpConnection> Connect(const std::string& host, std::uint16_t port,
                                                  std::chrono::milliseconds deadline);
    // Takes ownership of a connected socket (for listeners).
    static std::shared_ptr<TcpConnection> Adopt(int socketFd);

    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Writes every byte or throws std::system_error (also after Close). A peer that stops taking
    // bytes makes it throw std::errc::timed_out once the write deadline has passed; the bytes
    // already sent are gone, so the connection is of no further use for framed data.
    void Write(std::span<const std::uint8_t> bytes);
    // How long one Write may block; none until set.
    void SetWriteDeadline(std::chrono::milliseconds deadline);
    std::optional<std::chrono::milliseconds> writeDeadline() const;

    // Reads up to maxBytes into a fresh zero-filled buffer; the handler runs on the receive
    // thread. One read may be pending at a time. After Close the request is dropped.
    void AsyncRead(std::size_t maxBytes, ReadHandler handler);

    // Shuts the connection down in both directions. Idempotent; safe from any thread, including
    // from inside a read handler.
    void Close();
    bool IsClosed() const;

    // True on the thread that runs this connection's read handlers.
    bool OnReceiveThread() const;

private:
    struct State;
    explicit TcpConnection(int socketFd);
    static void ReceiveLoop(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace engine::sockets
