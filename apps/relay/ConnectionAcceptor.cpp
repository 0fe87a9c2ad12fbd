/*
 * Keeps one accept outstanding at a time: each completion starts the next, at once after a socket
 * or by way of the retry timer after an error. The acceptor, the timer and the stopped flag share
 * one strand, so the handlers need no lock.
 */
#include "apps/relay/ConnectionAcceptor.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <utility>

#include "apps/relay/Listener.h"

namespace relay {

namespace {

using boost::asio::ip::tcp;

constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

}  // namespace

ConnectionAcceptor::ConnectionAcceptor(Strand strand, Accepted accepted, Failed failed)
    : strand_(std::move(strand)),
      accepted_(std::move(accepted)),
      failed_(std::move(failed)),
      acceptor_(strand_),
      retry_(strand_) {}

tcp::endpoint ConnectionAcceptor::Start(const std::string& address, std::uint16_t port) {
    const tcp::endpoint bound = Listen(acceptor_, address, port);
    // Posted so that the loop begins on the strand whatever thread the caller is on.
    boost::asio::post(strand_, [this] { Accept(); });
    return bound;
}

void ConnectionAcceptor::Stop() {
    if (stopped_) return;
    stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void ConnectionAcceptor::Accept() {
    if (stopped_) return;
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        OnAccepted(error, std::move(socket));
    });
}

void ConnectionAcceptor::OnAccepted(const boost::system::error_code& error, tcp::socket socket) {
    // A completion already queued when Stop ran can still carry a good socket; returning here
    // destroys it, which closes the connection.
    if (stopped_) return;
    if (error) {
        failed_(error);
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([this](const boost::system::error_code& waited) {
            if (!waited) Accept();
        });
        return;
    }
    Accept();
    accepted_(std::move(socket));
}

}  // namespace relay
