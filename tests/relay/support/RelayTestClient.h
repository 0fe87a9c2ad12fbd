#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/EventCodec.h"
#include "protocol/FrameSplitter.h"
#include "protocol/NetEvent.h"

namespace relay_test {

using protocol::NetEvent;
using protocol::NetValue;

// A blocking peer of the relay on a real loopback socket, as a headset or remote participant
// would be. Every wait has a generous safety bound so that a faulty relay fails a test rather
// than hanging it; no test measures time with it.
class RelayTestClient {
public:
    static constexpr int kSafetyMillis = 20000;

    explicit RelayTestClient(std::uint16_t port, int receiveBufferBytes = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error("socket failed");
        // Set before connecting, so the window the relay sees is small from the start.
        if (receiveBufferBytes > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                         sizeof receiveBufferBytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RelayTestClient() { Close(); }
    RelayTestClient(const RelayTestClient&) = delete;
    RelayTestClient& operator=(const RelayTestClient&) = delete;

    // Ends both directions without giving up the descriptor, so a thread blocked reading wakes.
    void Shutdown() { ::shutdown(fd_, SHUT_RDWR); }
    // Ends the sending side only, as a peer that has said everything does; reading goes on.
    void ShutdownSending() { ::shutdown(fd_, SHUT_WR); }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // False once the relay has closed the connection.
    bool SendBytes(std::span<const std::uint8_t> bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Send(const NetEvent& event) { return SendBytes(protocol::EncodeFrame(event)); }
    bool Send(std::string name, std::vector<NetValue> data) {
        return Send(NetEvent(std::move(name), std::move(data)));
    }

    // The next whole frame as it came, length prefix included; nothing when the connection ends
    // first (or the safety bound passes, which also fails the test).
    std::optional<std::vector<std::uint8_t>> ReceiveFrame() {
        while (true) {
            if (auto payload = splitter_.Next()) {
                std::vector<std::uint8_t> frame(4);
                const auto length = static_cast<std::uint32_t>(payload->size());
                for (int i = 0; i < 4; ++i)
                    frame[static_cast<std::size_t>(i)] =
                        static_cast<std::uint8_t>(length >> (8 * i));
                frame.insert(frame.end(), payload->begin(), payload->end());
                return frame;
            }
            if (!ReadSome()) return std::nullopt;
        }
    }

    std::optional<NetEvent> Receive() {
        auto frame = ReceiveFrame();
        if (!frame) return std::nullopt;
        return protocol::DecodeEvent(std::span<const std::uint8_t>(*frame).subspan(4));
    }

    // The next event must be `name`; gives the text of its first element ("" when it has none).
    std::string Expect(const std::string& name) {
        const auto event = Receive();
        if (!event) {
            ADD_FAILURE() << "connection ended while waiting for " << name;
            return {};
        }
        EXPECT_EQ(event->eventName, name);
        if (!event->data || event->data->empty()) return {};
        return event->data->front().ToString();
    }

    std::string RequestRoom() {
        Send("room_request", {NetValue(0)});
        return Expect("room_request_answer");
    }
    std::string Join(const std::string& code) {
        Send("room_join", {NetValue(code)});
        return Expect("room_join_answer");
    }

    // Reads and discards until the relay closes the connection; true when it did within the
    // safety bound.
    bool WaitClosed() {
        while (ReadSome()) {
            while (splitter_.Next()) {
            }
        }
        return closedByPeer_;
    }

private:
    bool ReadSome() {
        if (fd_ < 0) return false;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kSafetyMillis);
        if (ready <= 0) {
            ADD_FAILURE() << "nothing from the relay within the safety bound";
            return false;
        }
        std::uint8_t buffer[16 * 1024];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closedByPeer_ = true;
            return false;
        }
        splitter_.Append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        return true;
    }

    int fd_ = -1;
    protocol::FrameSplitter splitter_{std::size_t{1} << 24};
    bool closedByPeer_ = false;
};

// The oven's temperature event: a small event that every peer may send.
inline NetEvent Oven(int value) {
    return NetEvent("event_set_temperature_oven", std::vector<NetValue>{NetValue(value)});
}

}  // namespace relay_test
