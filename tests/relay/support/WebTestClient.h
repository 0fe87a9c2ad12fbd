/*
 * Lets a test act as a client of the relay's web port, either as a WebSocket peer or with a single
 * HTTP request. After a blocking TCP connect, both hand their Beast operations to RunBounded,
 * which runs the io_context on the calling thread until the handler has set `done` or the bound
 * has passed. No other thread serves these contexts, so handlers run only inside such a call. The
 * WebSocket handshake belongs to the constructor, and the calls that wait for messages are all
 * built on Receive.
 */
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "protocol/EventFromJson.h"
#include "protocol/NetEvent.h"

namespace relay_test {

// Runs one asynchronous operation of `io` to its end, within a generous safety bound so that a
// faulty relay fails the test rather than hanging it; no test measures time with it. False when
// the bound passed.
template <typename Start>
bool RunBounded(boost::asio::io_context& io, Start start) {
    bool done = false;
    // The operation must be started before the context runs: run_for returns at once when there is
    // no work.
    start(done);
    // A context that has run out of work stays stopped, and without the restart the second
    // operation on the same `io` would never get its handler called.
    io.restart();
    // This returns as soon as the last handler has run, so a quick answer does not cost the 20
    // seconds.
    io.run_for(std::chrono::seconds(20));
    return done;
}

// A browser's side of the relay's web port: the page's WebSocket, as the page speaks it.
class WebSocketTestClient {
public:
    using Socket = boost::asio::ip::tcp::socket;

    // A receiveBufferBytes of 0 keeps the system's buffer size. A refused TCP connect throws from
    // here, while a refused upgrade is kept for handshaken().
    explicit WebSocketTestClient(std::uint16_t port, int receiveBufferBytes = 0,
                                 const std::string& path = "/ws")
        : ws_(io_) {
        auto& socket = ws_.next_layer();
        // The socket is opened by hand because a small receive buffer has to be set before the
        // connect, when TCP settles its window scaling.
        socket.open(boost::asio::ip::tcp::v4());
        if (receiveBufferBytes > 0)
            socket.set_option(boost::asio::socket_base::receive_buffer_size(receiveBufferBytes));
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        // Messages up to 64 MiB are taken; a longer one fails the read, which Receive reports as
        // nothing.
        ws_.read_message_max(std::size_t{64} * 1024 * 1024);
        boost::system::error_code error;
        RunBounded(io_, [&](bool& done) {
            ws_.async_handshake("127.0.0.1:" + std::to_string(port), path,
                                [&](const boost::system::error_code& e) {
                                    error = e;
                                    done = true;
                                });
        });
        handshakeError_ = error;
    }

    bool handshaken() const { return !handshakeError_; }
    Socket& socket() { return ws_.next_layer(); }

    bool SendText(const std::string& text) { return Write(text, true); }
    bool SendBinary(const std::string& bytes) { return Write(bytes, false); }

    // The next text message; nothing once the relay has closed (close() then says why).
    std::optional<std::string> Receive() {
        boost::beast::flat_buffer buffer;
        boost::system::error_code error;
        const bool finished = RunBounded(io_, [&](bool& done) {
            ws_.async_read(buffer, [&](const boost::system::error_code& e, std::size_t) {
                error = e;
                done = true;
            });
        });
        // Only silence is recorded as a test failure. A read error, such as the relay closing, is
        // a normal outcome that the caller judges.
        if (!finished) ADD_FAILURE() << "no message within the safety bound";
        if (!finished || error) return std::nullopt;
        return boost::beast::buffers_to_string(buffer.data());
    }

    // The next message must be the event `name`; gives the text of its first element.
    std::string Expect(const std::string& name) {
        const auto text = Receive();
        if (!text) {
            ADD_FAILURE() << "closed while waiting for " << name;
            return {};
        }
        const auto event = protocol::EventFromJson(*text);
        // A wrong name is recorded without stopping, since gtest's ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_EQ(event.eventName, name) << *text;
        if (!event.data || event.data->empty()) return {};
        return event.data->front().ToString();
    }

    std::string Join(const std::string& code) {
        // The code is put into the JSON unescaped, so it must not contain quotes or backslashes.
        // Joining "C" sends {"eventName":"room_join","data":[{"type":"String","value":"C"}]}.
        SendText(R"({"eventName":"room_join","data":[{"type":"String","value":")" + code +
                 R"("}]})");
        return Expect("room_join_answer");
    }

    // Reads until the relay closes; what its close frame said.
    boost::beast::websocket::close_reason WaitClosed() {
        // Messages that arrive before the close are dropped, and the 20 second bound starts anew
        // for each.
        while (Receive()) {
        }
        return ws_.reason();
    }

private:
    bool Write(const std::string& bytes, bool text) {
        // The stream remembers its message kind, so it is set before each write; otherwise a text
        // after a binary message would go out as binary.
        ws_.text(text);
        boost::system::error_code error;
        const bool finished = RunBounded(io_, [&](bool& done) {
            ws_.async_write(boost::asio::buffer(bytes),
                            [&](const boost::system::error_code& e, std::size_t) {
                                error = e;
                                done = true;
                            });
        });
        return finished && !error;
    }

    // Declared before ws_, which is built on it and must be destroyed first.
    boost::asio::io_context io_;
    boost::beast::websocket::stream<Socket> ws_;
    boost::system::error_code handshakeError_;
};

// One HTTP request to the relay's web port, and its answer.
inline boost::beast::http::response<boost::beast::http::string_body> HttpRequest(
    std::uint16_t port, boost::beast::http::verb method, const std::string& target) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    http::request<http::empty_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(false);
    http::response<http::string_body> response;
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer to HEAD may state a Content-Length yet carries no body; without the skip the
    // parser would wait for those bytes.
    parser.skip(method == http::verb::head);
    parser.body_limit(std::size_t{16} * 1024 * 1024);
    boost::system::error_code error;
    const bool finished = RunBounded(io, [&](bool& done) {
        // The read starts inside the write's handler, so one safety bound covers the whole
        // exchange, and a failed write ends it without waiting for an answer.
        http::async_write(socket, request, [&](const boost::system::error_code& e, std::size_t) {
            if (e) {
                error = e;
                done = true;
                return;
            }
            http::async_read(socket, buffer, parser,
                             [&](const boost::system::error_code& r, std::size_t) {
                                 error = r;
                                 done = true;
                             });
        });
    });
    EXPECT_TRUE(finished && !error) << target << ": " << error.message();
    return parser.release();
}

}  // namespace relay_test
