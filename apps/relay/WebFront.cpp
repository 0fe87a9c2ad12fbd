/*
 * Accepts browser connections on the web port, wraps each admitted socket in an HttpSession and
 * keeps two books: sessions by id, so Stop can close them, and a count per address, so the bound
 * can be enforced. Finished undoes both entries for a session. The maps have no lock, so
 * everything here must run on the strand given to the constructor.
 */
#include "apps/relay/WebFront.h"

#include "apps/relay/HttpSession.h"
#include "apps/relay/Listener.h"
#include "apps/relay/LogLine.h"
#include "apps/relay/RelayLog.h"

namespace relay {

using boost::asio::ip::tcp;

WebFront::WebFront(Strand strand, const RelayOptions& options, RelayLog& log, Upgrade upgrade)
    : strand_(std::move(strand)),
      options_(options),
      log_(log),
      upgrade_(std::move(upgrade)),
      acceptor_(
          strand_, [this](tcp::socket socket) { OnAccepted(std::move(socket)); },
          [this](const boost::system::error_code& error) {
              log_.Write(LogLine("accept_failed").Add("error", error.message()).Add("port", "web"));
          }) {}

WebFront::~WebFront() = default;

tcp::endpoint WebFront::Start() {
    const tcp::endpoint bound = acceptor_.Start(options_.webAddress, options_.webPort);
    log_.Write(LogLine("web_listening").Add("addr", EndpointText(bound)));
    return bound;
}

void WebFront::Stop() {
    if (stopping_) return;
    stopping_ = true;
    acceptor_.Stop();
    // Closing finishes a session, which takes it out of the map: walk a copy.
    const auto open = sessions_;
    // The map holds weak pointers, so a session already destroyed is skipped and a live one is
    // held while it closes.
    for (const auto& [id, session] : open)
        if (const auto live = session.lock()) live->Close();
}

void WebFront::OnAccepted(tcp::socket socket) {
    boost::system::error_code gone;
    const tcp::endpoint remote = socket.remote_endpoint(gone);
    // The peer can be gone already; nothing has been counted yet, so returning is enough.
    if (gone) return;
    const std::string address = remote.address().to_string();
    std::size_t& open = sessionsPerAddress_[address];
    if (open >= options_.maxConnectionsPerAddress) {
        log_.Write(LogLine("refused")
                       .Add("peer", EndpointText(remote))
                       .Add("reason", "too_many_connections"));
        return;
    }
    ++open;
    const std::uint64_t id = nextSession_++;
    auto session = std::make_shared<HttpSession>(std::move(socket), remote, id, *this);
    sessions_.emplace(id, session);
    session->Start();
}

void WebFront::Finished(std::uint64_t session, const std::string& address) {
    sessions_.erase(session);
    const auto open = sessionsPerAddress_.find(address);
    // The entry goes at zero, so the map does not grow with addresses that have left.
    if (open != sessionsPerAddress_.end() && --open->second == 0) sessionsPerAddress_.erase(open);
}

}  // namespace relay
