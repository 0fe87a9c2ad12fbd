#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apps/relay/WebPage.h"

namespace relay {

class WebFront;

// One browser connection to the page's port: answers its requests from the built-in files until
// it closes, goes quiet past the frame deadline, or asks for the WebSocket, which it hands to its
// front with the socket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, boost::asio::ip::tcp::endpoint remote,
                std::uint64_t id, WebFront& front);

    void Start();
    void Close();

private:
    void Read();
    void OnRead(const boost::system::error_code& error);
    void OnWritten(const boost::system::error_code& error, bool keepAlive);
    void Finish();

    boost::asio::ip::tcp::socket socket_;
    boost::asio::ip::tcp::endpoint remote_;
    std::string address_;
    std::uint64_t id_;
    WebFront& front_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<WebPage::Response> response_;
    boost::asio::steady_timer deadline_;
    bool finished_ = false;
};

}  // namespace relay
