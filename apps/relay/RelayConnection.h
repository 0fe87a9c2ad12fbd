#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/RearmableTimer.h"
#include "apps/relay/MemberConnection.h"
#include "apps/relay/RelayOptions.h"
#include "apps/relay/RoomTable.h"
#include "protocol/FrameSplitter.h"

namespace relay {

class ConnectionListener;

// One peer's TCP connection: reads and reassembles its frames, writes what is queued for it, and
// keeps its deadlines (no room in time, a frame that stalls half-way). It knows nothing of rooms;
// it hands payloads to its listener and tells it when it has closed. Every handler runs on the
// socket's executor, the relay's strand.
class RelayConnection final : public MemberConnection,
                              public std::enable_shared_from_this<RelayConnection> {
public:
    using Socket = boost::asio::ip::tcp::socket;

    RelayConnection(Socket socket, MemberId id, std::string address, std::string peer,
                    const RelayOptions& options, ConnectionListener& listener);

    void Start() override;
    void Send(Frame frame) override;
    // Closes the socket at once.
    void Close(std::string_view reason) override;
    void ArmRoomDeadline() override;
    void CancelRoomDeadline() override;

private:
    void Read();
    void OnRead(const boost::system::error_code& error, std::size_t bytes);
    void Write();
    void OnWritten(const boost::system::error_code& error, std::size_t frames);
    // The peer ended its side: close once what is queued for it has gone.
    void OnPeerDone();

    Socket socket_;
    const RelayOptions& options_;
    ConnectionListener& listener_;

    std::array<std::uint8_t, std::size_t{16} * 1024> readBuffer_{};
    protocol::FrameSplitter splitter_;

    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool draining_ = false;  // the peer ended its side; closing once the queue is empty
    std::vector<boost::asio::const_buffer> gather_;

    app::RearmableTimer roomDeadline_;
    app::RearmableTimer frameDeadline_;
};

}  // namespace relay
