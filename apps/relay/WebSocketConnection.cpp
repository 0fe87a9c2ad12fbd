/*
 * Translates between a browser's JSON messages and the relay's binary events, with one read and at
 * most one write in flight. Incoming chunks gather in readBuffer_ until a message is whole, then
 * OnMessage encodes it and gives it to the listener. Outgoing frames become JSON in queue_, whose
 * front is the message being written, and OnWritten starts the next. Every shutdown passes through
 * CloseWith, which sets closed_ once; the handlers check that flag before doing more work. The
 * handlers hold a shared_ptr to the connection, so it must be owned by one before Start.
 */
#include "apps/relay/WebSocketConnection.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <span>

#include "apps/relay/ConnectionListener.h"
#include "apps/relay/PeerSocketOptions.h"
#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"
#include "protocol/EventFromJson.h"
#include "protocol/EventJson.h"
#include "protocol/JsonError.h"

namespace relay {

namespace websocket = boost::beast::websocket;

namespace {

// Bytes taken from the socket per read, so one member's long message waits its turn like a
// TCP member's frame.
constexpr std::size_t kReadChunk = std::size_t{16} * 1024;
// A close frame's reason holds at most 123 bytes.
constexpr std::size_t kMaxCloseReason = 123;

// Asio and Beast take steady_clock durations, hence the explicit conversion.
std::chrono::steady_clock::duration SteadyDuration(RelayOptions::Seconds seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(seconds);
}

// Cuts at the last character boundary that fits. If a two-byte character sits at indexes 122 and
// 123, text[123] is a continuation byte, so the cut moves back to 122 and the whole character
// goes.
std::string Truncated(std::string text) {
    if (text.size() <= kMaxCloseReason) return text;
    std::size_t cut = kMaxCloseReason;
    // Never inside a UTF-8 sequence: the reason must stay valid text.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// The close frame for a log word: a code a browser can act on and a line a person can read.
websocket::close_reason CloseReasonFor(std::string_view reason, const RelayOptions& options) {
    const std::string word(reason);
    if (reason == "binary_message")
        return {websocket::close_code::unknown_data, word + ": send each event as JSON text"};
    if (reason == "message_too_large")
        return {websocket::close_code::too_big,
                word + ": at most " + std::to_string(options.maxFrameBytes) + " bytes"};
    if (reason == "room_deadline")
        return {websocket::close_code::policy_error, word + ": no room joined in time"};
    if (reason == "frame_deadline")
        return {websocket::close_code::policy_error,
                word + ": a message did not arrive whole in time"};
    if (reason == "slow_reader")
        return {websocket::close_code::policy_error, word + ": too many messages left unread"};
    if (reason == "stopping")
        return {websocket::close_code::going_away, word + ": the relay is shutting down"};
    if (reason == "malformed_frame") return {websocket::close_code::bad_payload, word};
    // Words without a case of their own, such as "read_error" or "write_error", end up here.
    return {websocket::close_code::internal_error, word};
}

}  // namespace

// Options and listener are kept by reference and must outlive the connection. The read buffer has
// room for one chunk beyond the largest message. The timers take their executor from ws_, since
// socket has already been moved from.
WebSocketConnection::WebSocketConnection(Socket socket, Request upgrade, MemberId id,
                                         std::string address, std::string peer,
                                         const RelayOptions& options, ConnectionListener& listener)
    : MemberConnection(id, std::move(address), std::move(peer)),
      ws_(std::move(socket)),
      upgrade_(std::move(upgrade)),
      options_(options),
      listener_(listener),
      readBuffer_(options.maxFrameBytes + kReadChunk),
      roomDeadline_(ws_.get_executor()),
      frameDeadline_(ws_.get_executor()),
      closeTimer_(ws_.get_executor()) {}

void WebSocketConnection::Start() {
    ApplyPeerSocketOptions(ws_.next_layer(), options_);
    ws_.read_message_max(options_.maxFrameBytes);
    // Each event leaves as one WebSocket frame, not split into several.
    ws_.auto_fragment(false);
    websocket::stream_base::timeout timeout{};
    // The opening and closing handshakes are bounded like a frame; a member is never dropped
    // for being quiet (TCP keep-alive finds dead peers), so there is no idle timeout.
    timeout.handshake_timeout = SteadyDuration(options_.frameDeadline);
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    // Armed before the handshake, so time spent on the upgrade counts against the room deadline
    // too.
    ArmRoomDeadline();
    ws_.async_accept(upgrade_, [self = shared_from_this()](const boost::system::error_code& error) {
        self->OnAccepted(error);
    });
}

void WebSocketConnection::OnAccepted(const boost::system::error_code& error) {
    // The handshake is over, so the request's memory is released.
    upgrade_ = {};
    // Close may have run while the handshake was pending; the socket is then already shut.
    if (closed_) return;
    if (error) {
        Close("handshake_failed");
        return;
    }
    accepted_ = true;
    Read();
    // Send only queues until the handshake is done, so frames that came earlier start going out
    // here, in order.
    if (!queue_.empty()) Write();
}

void WebSocketConnection::Send(Frame frame) {
    if (closed_) return;
    std::string json;
    try {
        // The first four bytes of a frame are not part of the event and are skipped before
        // decoding.
        json = protocol::EventToJson(
            protocol::DecodeEvent(std::span<const std::uint8_t>(*frame).subspan(4)));
    } catch (const protocol::DecodeError&) {
        // The relay passes on only payloads it has decoded; nothing to tell the browser.
        return;
    }
    // The bound counts JSON bytes, including the message being written, and may be met exactly:
    // with a limit of 1000 and 900 queued, 100 more fit and 101 close the connection.
    if (queuedBytes_ + json.size() > options_.maxQueuedBytes) {
        Close("slow_reader");
        return;
    }
    queuedBytes_ += json.size();
    queue_.push_back(std::move(json));
    // While a write is in flight, OnWritten picks up the new message instead.
    if (accepted_ && !writing_) Write();
}

void WebSocketConnection::Close(std::string_view reason) {
    // Checked here as well as in CloseWith, so that a later call cannot overwrite the reason of a
    // close frame still waiting to be sent.
    if (closed_) return;
    closeReason_ = CloseReasonFor(reason, options_);
    CloseWith(reason, "");
}

// An empty detail keeps the closeReason_ that Close has chosen; otherwise the reason and detail
// form the text, cut to fit a close frame.
void WebSocketConnection::CloseWith(std::string_view reason, const std::string& detail) {
    if (closed_) return;
    closed_ = true;
    if (!detail.empty())
        closeReason_ = {websocket::close_code::bad_payload,
                        Truncated(std::string(reason) + ": " + detail)};
    roomDeadline_.Cancel();
    frameDeadline_.Cancel();
    // A message still being written goes out first; nothing after it.
    while (queue_.size() > (writing_ ? 1U : 0U)) queue_.pop_back();
    if (accepted_ && ws_.is_open()) {
        // With a write in flight, OnWritten sends the close frame once that message is out.
        if (!writing_) SendClose();
    } else {
        ShutSocket();
    }
    // Posted, so the listener is told after the current call has returned and not in the middle of
    // its own Send or OnPayload. The reason is copied because the view may be gone by then. As
    // closed_ lets this point be reached once, OnClosed is called once.
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), why = std::string(reason)] {
        self->listener_.OnClosed(*self, why);
    });
}

void WebSocketConnection::SendClose() {
    if (closeSent_) return;
    closeSent_ = true;
    // This must be a timer separate from frameDeadline_, which CloseWith has already cancelled.
    closeTimer_.expires_after(SteadyDuration(options_.frameDeadline));
    closeTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->ShutSocket();
    });
    ws_.async_close(closeReason_, [self = shared_from_this()](const boost::system::error_code&) {
        self->ShutSocket();
    });
}

// May run more than once, from the close timer and from the close handler, so errors from an
// already closed socket are ignored. Cancelling the timer gives its handler an error, which keeps
// it from calling back here.
void WebSocketConnection::ShutSocket() {
    closeTimer_.cancel();
    boost::system::error_code ignored;
    ws_.next_layer().shutdown(Socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
}

void WebSocketConnection::ArmRoomDeadline() {
    // A closed connection must not start a new deadline after CloseWith has cancelled it.
    if (closed_) return;
    roomDeadline_.Arm(SteadyDuration(options_.roomDeadline),
                      [self = shared_from_this()] { self->Close("room_deadline"); });
}

void WebSocketConnection::CancelRoomDeadline() {
    roomDeadline_.Cancel();
}

void WebSocketConnection::Read() {
    ws_.async_read_some(readBuffer_, kReadChunk,
                        [self = shared_from_this()](const boost::system::error_code& error,
                                                    std::size_t) { self->OnRead(error); });
}

void WebSocketConnection::OnRead(const boost::system::error_code& error) {
    if (closed_) return;
    if (error) {
        // Beast has already answered a protocol fault with its own close frame.
        if (error == websocket::error::closed || error == boost::asio::error::eof)
            Close("peer_closed");
        else if (error == websocket::error::message_too_big)
            Close("message_too_large");
        else if (error == boost::asio::error::connection_reset)
            Close("peer_reset");
        else
            Close("read_error");
        return;
    }
    if (!ws_.is_message_done()) {
        // A message has begun: all of it must be in within the frame deadline.
        if (!frameDeadline_.armed())
            frameDeadline_.Arm(SteadyDuration(options_.frameDeadline),
                               [self = shared_from_this()] { self->Close("frame_deadline"); });
        Read();
        return;
    }
    frameDeadline_.Cancel();
    if (!ws_.got_text()) {
        Close("binary_message");
        return;
    }
    OnMessage();
    // Cleared only after OnMessage has read the text, so the next message starts from an empty
    // buffer.
    readBuffer_.clear();
    // OnMessage can close the connection, directly or through the listener, and then no further
    // read may start.
    if (!closed_) Read();
}

void WebSocketConnection::OnMessage() {
    // Counted before parsing, so messages that turn out malformed are included.
    ++framesIn_;
    std::vector<std::uint8_t> payload;
    try {
        payload = protocol::EncodeEvent(
            protocol::EventFromJson(boost::beast::buffers_to_string(readBuffer_.data())));
    } catch (const protocol::JsonError& fault) {
        CloseWith("malformed_json", fault.what());
        return;
    }
    // The game's side bounds payloads, not JSON text: the event must fit there too.
    if (payload.size() > options_.maxFrameBytes) {
        Close("message_too_large");
        return;
    }
    // The payload is a local vector: the listener's view of it is valid only during this call.
    listener_.OnPayload(*this, payload);
}

void WebSocketConnection::Write() {
    writing_ = true;
    ws_.text(true);
    // The buffer refers to the queued string without copying it. Adding to the back of a deque
    // does not move its elements, so Send may queue more meanwhile.
    ws_.async_write(boost::asio::buffer(queue_.front()),
                    [self = shared_from_this()](const boost::system::error_code& error,
                                                std::size_t) { self->OnWritten(error); });
}

void WebSocketConnection::OnWritten(const boost::system::error_code& error) {
    writing_ = false;
    if (!queue_.empty()) {
        // A message's bytes leave the count only when its write has ended, whether it succeeded or
        // failed.
        queuedBytes_ -= queue_.front().size();
        queue_.pop_front();
        if (!error) ++framesOut_;
    }
    // Closing began during this write: the close frame held back by CloseWith goes out now, or the
    // socket is shut at once if the stream can no longer carry it.
    if (closed_) {
        if (!error && ws_.is_open())
            SendClose();
        else
            ShutSocket();
        return;
    }
    if (error) {
        Close("write_error");
        return;
    }
    if (!queue_.empty()) Write();
}

}  // namespace relay
