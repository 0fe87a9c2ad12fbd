/*
 * Answers HTTP requests on one socket, one at a time: Read arms the deadline and starts a parse,
 * OnRead answers or hands the socket over, and OnWritten goes back to Read or closes. Each pending
 * operation holds a shared_ptr to the session, so a shared_ptr must own it before Start is called.
 * finished_ marks the end for handlers that still run afterwards.
 */
#include "apps/relay/HttpSession.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

#include "apps/relay/WebFront.h"

namespace relay {

namespace http = boost::beast::http;

namespace {

// A page request is a few hundred bytes of header and no body.
constexpr std::uint32_t kHeaderLimit = 8 * 1024;
constexpr std::uint64_t kBodyLimit = 1024;

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, boost::asio::ip::tcp::endpoint remote,
                         std::uint64_t id, WebFront& front)
    : socket_(std::move(socket)),
      remote_(std::move(remote)),
      address_(remote_.address().to_string()),
      id_(id),
      front_(front),
      buffer_(kHeaderLimit + kBodyLimit),
      deadline_(socket_.get_executor()) {}

void HttpSession::Start() {
    Read();
}

void HttpSession::Close() {
    boost::system::error_code ignored;
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    Finish();
}

// Reached from Close and from the WebSocket hand-over; the flag makes a second call harmless, so
// the front hears of the end once.
void HttpSession::Finish() {
    if (finished_) return;
    finished_ = true;
    deadline_.cancel();
    front_.Finished(id_, address_);
}

void HttpSession::Read() {
    // A request, and the quiet before it on a kept-alive connection, has the frame deadline.
    deadline_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        front_.options_.frameDeadline));
    // Nothing cancels this wait when the request has arrived, so the same deadline also runs while
    // the response is written.
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->Close();
    });
    // A Beast parser takes one message only, hence a new one per request; buffer_ stays, as it may
    // already hold the start of the next.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](const boost::system::error_code& error,
                                                 std::size_t) { self->OnRead(error); });
}

void HttpSession::OnRead(const boost::system::error_code& error) {
    // Closing the socket aborts a pending read, whose handler still runs and must stop here.
    if (finished_) return;
    if (error) {
        Close();
        return;
    }
    WebPage::Request request = parser_->release();
    if (boost::beast::websocket::is_upgrade(request) &&
        WebPage::PathOf(request) == WebPage::kWebSocketPath) {
        // Ends the session's own bookkeeping and timer while the socket is still its own; after
        // the move there is nothing left here to read or close.
        Finish();
        front_.upgrade_(std::move(socket_), std::move(request), remote_);
        return;
    }
    // async_write only refers to the message, so the member keeps it alive until OnWritten drops
    // it.
    response_ = std::make_shared<WebPage::Response>(WebPage::Respond(request, front_.options_));
    const bool keepAlive = response_->keep_alive();
    http::async_write(socket_, *response_,
                      [self = shared_from_this(), keepAlive](
                          const boost::system::error_code& written, std::size_t) {
                          self->OnWritten(written, keepAlive);
                      });
}

void HttpSession::OnWritten(const boost::system::error_code& error, bool keepAlive) {
    response_.reset();
    if (finished_) return;
    if (error || !keepAlive) {
        Close();
        return;
    }
    Read();
}

}  // namespace relay
