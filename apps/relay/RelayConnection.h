#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "apps/relay/RelayOptions.h"
#include "apps/relay/RoomTable.h"
#include "protocol/FrameSplitter.h"

namespace relay {

class ConnectionListener;

// One peer's TCP connection: reads and reassembles its frames, writes what is queued for it, and
// keeps its deadlines (no room in time, a frame that stalls half-way). It knows nothing of rooms;
// it hands payloads to its listener and tells it when it has closed. Every handler runs on the
// socket's executor, the relay's strand.
class RelayConnection : public std::enable_shared_from_this<RelayConnection> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;

    RelayConnection(Socket socket, MemberId id, std::string address, std::string peer,
                    const RelayOptions& options, ConnectionListener& listener);

    // Socket options (keep-alive, no delay), the room deadline, the first read.
    void Start();
    // Queues a whole frame. A connection whose queue would pass its bound is dropped instead
    // ("slow_reader"): the sender never waits for it. Nothing happens once closed.
    void Send(Frame frame);
    // Closes the socket now and tells the listener later, once. Safe to call from a listener call.
    void Close(std::string_view reason);

    // Without a room, the connection is closed once the room deadline passes; with one, never
    // for being quiet.
    void ArmRoomDeadline();
    void CancelRoomDeadline();

    MemberId id() const { return id_; }
    // The source address alone, and with the port.
    const std::string& address() const { return address_; }
    const std::string& peer() const { return peer_; }
    bool closed() const { return closed_; }
    std::uint64_t framesIn() const { return framesIn_; }
    std::uint64_t framesOut() const { return framesOut_; }

private:
    void Read();
    void OnRead(const boost::system::error_code& error, std::size_t bytes);
    void ArmFrameDeadline();
    void Write();
    void OnWritten(const boost::system::error_code& error, std::size_t frames);

    Socket socket_;
    MemberId id_;
    std::string address_;
    std::string peer_;
    const RelayOptions& options_;
    ConnectionListener& listener_;

    std::array<std::uint8_t, std::size_t{16} * 1024> readBuffer_{};
    Networking::FrameSplitter splitter_;

    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    std::vector<boost::asio::const_buffer> gather_;

    // A timer's handler may already be queued when the timer is set again; the generation tells
    // a stale expiry from a live one.
    boost::asio::steady_timer roomTimer_;
    std::uint64_t roomGeneration_ = 0;
    boost::asio::steady_timer frameTimer_;
    std::uint64_t frameGeneration_ = 0;
    bool frameTimerArmed_ = false;

    bool closed_ = false;
    std::uint64_t framesIn_ = 0;
    std::uint64_t framesOut_ = 0;
};

}  // namespace relay
