#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "apps/common/RearmableTimer.h"
#include "apps/relay/MemberConnection.h"
#include "apps/relay/RelayOptions.h"

namespace relay {

class ConnectionListener;

// A browser's room member: JSON text messages over a WebSocket, in the form galley-net prints.
// Each message is read into an event and handed on as the game's payload, and each frame sent
// to it goes out as one JSON message, so the relay and the other members see a member like any
// other. A message that is not such JSON, or not text, closes this connection alone, with the
// fault in the close frame's reason. Every handler runs on the relay's strand.
class WebSocketConnection final : public MemberConnection,
                                  public std::enable_shared_from_this<WebSocketConnection> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    // `upgrade` is the HTTP request that asked for the WebSocket, already read from `socket`.
    WebSocketConnection(Socket socket, Request upgrade, MemberId id, std::string address,
                        std::string peer, const RelayOptions& options,
                        ConnectionListener& listener);

    void Start() override;
    void Send(Frame frame) override;
    // Sends a close frame with the reason's code and text, then closes the socket.
    void Close(std::string_view reason) override;
    void ArmRoomDeadline() override;
    void CancelRoomDeadline() override;

private:
    void OnAccepted(const boost::system::error_code& error);
    void Read();
    void OnRead(const boost::system::error_code& error);
    void OnMessage();
    void Write();
    void OnWritten(const boost::system::error_code& error);
    // Closes with a reason of our own wording (a JSON fault's message).
    void CloseWith(std::string_view reason, const std::string& detail);
    void SendClose();
    void ShutSocket();

    boost::beast::websocket::stream<Socket> ws_;
    Request upgrade_;
    const RelayOptions& options_;
    ConnectionListener& listener_;

    boost::beast::flat_buffer readBuffer_;
    bool accepted_ = false;

    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;

    app::RearmableTimer roomDeadline_;
    app::RearmableTimer frameDeadline_;
    // Bounds the closing handshake: a peer that never answers our close frame is cut off.
    boost::asio::steady_timer closeTimer_;

    bool closeSent_ = false;
    boost::beast::websocket::close_reason closeReason_;
};

}  // namespace relay
