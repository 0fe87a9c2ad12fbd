#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "apps/relay/ConnectionAcceptor.h"
#include "apps/relay/RelayOptions.h"
#include "apps/relay/WebSocketConnection.h"

namespace relay {

class HttpSession;
class RelayLog;

// The relay's web side on its own port: serves the page over HTTP and hands every request for
// the page's WebSocket to the relay, which makes it a room member. Runs on the relay's strand.
class WebFront {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    // Called with a socket whose WebSocket upgrade request has been read.
    using Upgrade = std::function<void(boost::asio::ip::tcp::socket socket,
                                       WebSocketConnection::Request request,
                                       const boost::asio::ip::tcp::endpoint& remote)>;

    WebFront(Strand strand, const RelayOptions& options, RelayLog& log, Upgrade upgrade);
    ~WebFront();

    WebFront(const WebFront&) = delete;
    WebFront& operator=(const WebFront&) = delete;

    // Binds options.webAddress:webPort; throws boost::system::system_error when it cannot.
    boost::asio::ip::tcp::endpoint Start();
    // On the strand: stops accepting and closes every page request still open.
    void Stop();

private:
    friend class HttpSession;

    void OnAccepted(boost::asio::ip::tcp::socket socket);
    // From a session that has ended, or has become a WebSocket.
    void Finished(std::uint64_t session, const std::string& address);

    Strand strand_;
    const RelayOptions& options_;
    RelayLog& log_;
    Upgrade upgrade_;
    ConnectionAcceptor acceptor_;
    bool stopping_ = false;
    std::uint64_t nextSession_ = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<HttpSession>> sessions_;
    std::unordered_map<std::string, std::size_t> sessionsPerAddress_;
};

}  // namespace relay
