#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <functional>
#include <string>

namespace relay {

// Listens on one port and hands every accepted socket on, one accept after another, on a strand.
// A failed accept (out of file descriptors, say) is reported and the next one waits a moment, so
// that an error that persists neither spins the relay nor stops it taking connections for good.
class ConnectionAcceptor {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    using Accepted = std::function<void(boost::asio::ip::tcp::socket socket)>;
    using Failed = std::function<void(const boost::system::error_code& error)>;

    ConnectionAcceptor(Strand strand, Accepted accepted, Failed failed);

    ConnectionAcceptor(const ConnectionAcceptor&) = delete;
    ConnectionAcceptor& operator=(const ConnectionAcceptor&) = delete;

    // Binds and listens on address:port (port 0 takes any free one) and starts accepting; returns
    // where it listens. Throws boost::system::system_error when the address cannot be bound.
    boost::asio::ip::tcp::endpoint Start(const std::string& address, std::uint16_t port);
    // On the strand: closes the port; no handler is called after this.
    void Stop();

private:
    void Accept();
    void OnAccepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);

    Strand strand_;
    Accepted accepted_;
    Failed failed_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    bool stopped_ = false;
};

}  // namespace relay
