#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "apps/relay/ConnectionAcceptor.h"
#include "apps/relay/ConnectionListener.h"
#include "apps/relay/KeyedRateLimiter.h"
#include "apps/relay/RelayOptions.h"
#include "apps/relay/RoomCodeGenerator.h"
#include "apps/relay/RoomTable.h"
#include "apps/relay/TokenBucket.h"
#include "protocol/FixedArguments.h"

namespace relay {

class MemberConnection;
class RelayLog;
class WebFront;

// The relay: accepts connections, makes and joins rooms on "room_request" and "room_join", and
// passes every other event of a room member, unchanged, to the other members of its room; an
// event whose argument kind the game fixes and which carries another is refused instead, with the
// reason to its sender, and goes no further.
// Everything it holds is touched on one strand of the io_context it is given, so any number of
// threads may run that io_context (and other services may share it) without data races.
class RelayServer final : private ConnectionListener {
public:
    // What "room_join_answer" carries.
    static constexpr const char* kJoined = "joined";
    static constexpr const char* kRefusedUnknownRoom = "refused:unknown_room";
    static constexpr const char* kRefusedRoomFull = "refused:room_full";
    static constexpr const char* kRefusedTooManyAttempts = "refused:too_many_attempts";
    static constexpr const char* kRefusedAlreadyInRoom = "refused:already_in_room";
    // Sent to the others of a room when a member leaves; the room's member count follows.
    static constexpr const char* kPlayerLeftEvent = "room_player_left";
    // Sent to the others when the creator has left and the room is gone.
    static constexpr const char* kRoomClosedEvent = "room_closed";
    // Sent to a member whose event carries other argument kinds than the game fixes for it
    // (protocol/FixedArguments.h): [String: the event's name, String: the reason].
    static constexpr std::string_view kEventRefusedEvent = protocol::kEventRefused;

    // Without a room table, an InMemoryRoomTable of options.roomSize.
    RelayServer(boost::asio::io_context& io, RelayOptions options, RelayLog& log,
                std::unique_ptr<RoomTable> rooms = nullptr, RoomCodeGenerator codes = {});
    // Only once the io_context no longer runs: connections still queued on it refer to the server.
    ~RelayServer() override;

    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds and listens, then accepts from the io_context's threads. Throws
    // boost::system::system_error when the address cannot be bound. Returns where it listens.
    boost::asio::ip::tcp::endpoint Start();
    // Where the web page is served, once started with options.webPort set.
    std::optional<boost::asio::ip::tcp::endpoint> webEndpoint() const { return webEndpoint_; }
    // From any thread: stops accepting and closes every connection; the io_context runs out of
    // work once they are gone.
    void Stop();

private:
    struct Member {
        std::shared_ptr<MemberConnection> connection;
        TokenBucket joinFailures;
        std::optional<RoomId> room;
        std::string roomCode;
        std::uint64_t droppedEvents = 0;
        bool dropLogged = false;
        std::uint64_t refusedEvents = 0;
        bool refusalLogged = false;
    };

    void OnAccepted(boost::asio::ip::tcp::socket socket);
    void DoStop();

    using MakeMember =
        std::function<std::shared_ptr<MemberConnection>(MemberId, ConnectionListener&)>;
    // Counts the source address (refusing one over its bound), makes the connection, starts it.
    void AdmitMember(const std::string& address, const std::string& peer, const MakeMember& make);

    void OnPayload(MemberConnection& from, std::span<const std::uint8_t> payload) override;
    void OnClosed(MemberConnection& connection, std::string_view reason) override;

    void MakeRoom(Member& member);
    void JoinRoom(Member& member, const protocol::NetEvent& event);
    void RefuseJoin(Member& member, const char* answer, std::string_view reason);
    // Tells the sender why its event goes no further.
    void RefuseEvent(Member& member, const protocol::NetEvent& event, std::string reason);
    void Forward(Member& member, std::span<const std::uint8_t> payload);
    void SendEvent(Member& member, const protocol::NetEvent& event);
    void SendToAll(const std::vector<MemberId>& members, const protocol::NetEvent& event);

    RelayOptions options_;
    RelayLog& log_;
    std::unique_ptr<RoomTable> rooms_;
    RoomCodeGenerator codes_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    ConnectionAcceptor acceptor_;
    bool stopping_ = false;

    MemberId nextMember_ = 1;
    std::unordered_map<MemberId, Member> members_;
    std::unordered_map<std::string, std::size_t> connectionsPerAddress_;
    KeyedRateLimiter addressJoinFailures_;
    std::vector<MemberId> routeScratch_;
    std::unique_ptr<WebFront> web_;
    std::optional<boost::asio::ip::tcp::endpoint> webEndpoint_;
};

}  // namespace relay
