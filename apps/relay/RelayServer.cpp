/*
 * Runs the relay's rooms: it admits TCP and WebSocket peers, lets them make or join a room by
 * code, and passes each member's events on to the others in its room. Both kinds of peer enter
 * through AdmitMember, which records them in members_ and starts them. From then on a connection
 * calls OnPayload for each frame and OnClosed at its end, and OnClosed undoes what admission and
 * joining set up. The maps, room table and scratch list have no lock; they rely on the handlers
 * running on strand_, which is why Stop posts its work there.
 */
#include "apps/relay/RelayServer.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <exception>

#include "apps/relay/InMemoryRoomTable.h"
#include "apps/relay/Listener.h"
#include "apps/relay/LogLine.h"
#include "apps/relay/RelayConnection.h"
#include "apps/relay/RelayLog.h"
#include "apps/relay/RoomCode.h"
#include "apps/relay/WebFront.h"
#include "apps/relay/WebSocketConnection.h"
#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"
#include "protocol/NetEvent.h"

namespace relay {

namespace {

using boost::asio::ip::tcp;
using protocol::NetEvent;
using protocol::NetValue;

constexpr std::string_view kRoomRequest = "room_request";
constexpr std::string_view kRoomRequestAnswer = "room_request_answer";
constexpr std::string_view kRoomJoin = "room_join";
constexpr std::string_view kRoomJoinAnswer = "room_join_answer";
constexpr std::string_view kRoomPlayerJoined = "room_player_joined";
// Serves both as the reason in the log and as the value sent to the members left behind.
constexpr const char* kCreatorLeft = "creator_left";

// Codes are drawn from about 2^34; a clash with a live room is already rare, this many in a row
// means the random source is broken.
constexpr int kCodeAttempts = 32;

NetEvent OneValue(std::string_view name, NetValue value) {
    return NetEvent(std::string(name), std::vector<NetValue>{std::move(value)});
}

// Gives the count a signed 32-bit type, so the event's value has the same kind whatever the width
// of std::size_t.
std::int32_t MemberCount(std::size_t members) {
    return static_cast<std::int32_t>(members);
}

}  // namespace

// A null room table is replaced by an in-memory one. The room table and the join budget read
// options_, and the acceptor takes strand_, so those two members must be declared before their
// users. The handlers hold a bare this, so the server must outlive whatever can still call them.
RelayServer::RelayServer(boost::asio::io_context& io, RelayOptions options, RelayLog& log,
                         std::unique_ptr<RoomTable> rooms, RoomCodeGenerator codes)
    : options_(std::move(options)),
      log_(log),
      rooms_(rooms ? std::move(rooms) : std::make_unique<InMemoryRoomTable>(options_.roomSize)),
      codes_(std::move(codes)),
      strand_(boost::asio::make_strand(io)),
      acceptor_(
          strand_, [this](tcp::socket socket) { OnAccepted(std::move(socket)); },
          [this](const boost::system::error_code& error) {
              log_.Write(LogLine("accept_failed").Add("error", error.message()));
          }),
      addressJoinFailures_(
          options_.joinFailuresPerAddress,
          std::chrono::duration_cast<TokenBucket::Clock::duration>(options_.joinFailureRefill)) {}

// Defined here, where WebFront is a complete type, which std::unique_ptr needs in order to delete
// one.
RelayServer::~RelayServer() = default;

// Returns the endpoint really bound, so a caller that asked for port 0 learns the port. The web
// endpoint is kept in webEndpoint_ instead.
tcp::endpoint RelayServer::Start() {
    const tcp::endpoint bound = acceptor_.Start(options_.listenAddress, options_.listenPort);
    log_.Write(LogLine("listening")
                   .Add("addr", EndpointText(bound))
                   .Add("max_frame_bytes", options_.maxFrameBytes)
                   .Add("room_size", options_.roomSize));
    if (options_.web) {
        web_ = std::make_unique<WebFront>(
            strand_, options_, log_,
            [this](tcp::socket socket, WebSocketConnection::Request request,
                   const tcp::endpoint& remote) {
                // Capturing by reference is enough because AdmitMember calls the maker before it
                // returns or not at all. The socket and request are moved only inside that call.
                AdmitMember(remote.address().to_string(), EndpointText(remote),
                            [&](MemberId id, ConnectionListener& listener) {
                                return std::make_shared<WebSocketConnection>(
                                    std::move(socket), std::move(request), id,
                                    remote.address().to_string(), EndpointText(remote), options_,
                                    listener);
                            });
            });
        webEndpoint_ = web_->Start();
    }
    return bound;
}

// Returns before anything has been closed; the server must stay alive until the posted call has
// run.
void RelayServer::Stop() {
    boost::asio::post(strand_, [this] { DoStop(); });
}

void RelayServer::DoStop() {
    if (stopping_) return;
    stopping_ = true;
    acceptor_.Stop();
    if (web_) web_->Stop();
    log_.Write(LogLine("stopping").Add("connections", members_.size()));
    // Close must not call OnClosed directly, since that erases from the map this loop is walking.
    // RelayConnection posts the call for later.
    for (auto& [id, member] : members_) member.connection->Close("stopping");
}

void RelayServer::OnAccepted(tcp::socket socket) {
    boost::system::error_code gone;
    const tcp::endpoint remote = socket.remote_endpoint(gone);
    if (gone) return;  // the peer left before we looked
    // The bare address is the key for the per-address limits, so a peer cannot get a new allowance
    // by changing port.
    AdmitMember(remote.address().to_string(), EndpointText(remote),
                [&](MemberId id, ConnectionListener& listener) {
                    return std::make_shared<RelayConnection>(
                        std::move(socket), id, remote.address().to_string(), EndpointText(remote),
                        options_, listener);
                });
}

void RelayServer::AdmitMember(const std::string& address, const std::string& peer,
                              const MakeMember& make) {
    // A new address starts at zero. With the default limit of 16, the sixteenth connection finds
    // 15 open and is admitted, and the seventeenth finds 16 and is refused.
    std::size_t& open = connectionsPerAddress_[address];
    if (open >= options_.maxConnectionsPerAddress) {
        // The connection is never made: its socket closes with the maker.
        log_.Write(LogLine("refused").Add("peer", peer).Add("reason", "too_many_connections"));
        return;
    }
    ++open;
    // The counter only goes up, so an id left in some list after its member has gone finds nothing
    // in members_, not a newcomer.
    const MemberId id = nextMember_++;
    std::shared_ptr<MemberConnection> connection =
        make(id, static_cast<ConnectionListener&>(*this));
    const auto refill =
        std::chrono::duration_cast<TokenBucket::Clock::duration>(options_.joinFailureRefill);
    // This budget of failed joins goes when the connection does. The one in addressJoinFailures_
    // is not touched by OnClosed, so reconnecting does not renew it.
    members_.emplace(id, Member{connection,
                                TokenBucket(options_.joinFailuresPerConnection, refill),
                                {},
                                {},
                                0,
                                false,
                                0,
                                false});
    log_.Write(LogLine("connected").Add("conn", id).Add("peer", connection->peer()));
    // Started last, because OnPayload looks the member up with at(), which throws if the entry is
    // not there yet.
    connection->Start();
}

void RelayServer::OnPayload(MemberConnection& from, std::span<const std::uint8_t> payload) {
    Member& member = members_.at(from.id());
    NetEvent event;
    try {
        event = protocol::DecodeEvent(payload);
    } catch (const protocol::DecodeError&) {
        // Never passed on: a frame the headset cannot decode loses it the connection. Its
        // reason is not logged, since it may quote the payload.
        from.Close("malformed_frame");
        return;
    } catch (const std::exception&) {
        // Any other failure costs this one connection. RelayConnection::OnRead catches only
        // DecodeError, so an exception let out here would leave through the io_context's run call.
        from.Close("internal_error");
        return;
    }
    // The relay's own requests are answered as they are. Any other event reaches a kitchen,
    // which converts nothing: one of another kind than the game fixes for it stops here.
    if (event.eventName == kRoomRequest) {
        MakeRoom(member);
    } else if (event.eventName == kRoomJoin) {
        JoinRoom(member, event);
    } else if (std::string problem = protocol::FixedArgumentProblem(event); !problem.empty()) {
        RefuseEvent(member, event, std::move(problem));
    } else if (member.room) {
        Forward(member, payload);
    } else {
        // Logged once per stretch without a room; the count goes into the disconnect line, so a
        // peer that streams events into nowhere cannot flood the log.
        ++member.droppedEvents;
        // JoinRoom and OnClosed clear the flag. A peer that sends events before joining, and again
        // after its room has closed, gets two log lines, while droppedEvents counts across both
        // stretches.
        if (!member.dropLogged) {
            member.dropLogged = true;
            log_.Write(LogLine("event_dropped").Add("conn", from.id()).Add("reason", "no_room"));
        }
    }
}

void RelayServer::MakeRoom(Member& member) {
    MemberConnection& connection = *member.connection;
    if (!member.room) {
        // Each failed Make leads to a fresh code, and the loop ends at the first one the table
        // takes.
        for (int attempt = 0; attempt < kCodeAttempts && !member.room; ++attempt) {
            std::string code = codes_.Next();
            if (const auto room = rooms_->Make(code, connection.id())) {
                member.room = room;
                member.roomCode = std::move(code);
            }
        }
        if (!member.room) {
            connection.Close("no_free_room_code");
            return;
        }
        // Without this the deadline armed at connecting would close a member that already has its
        // room.
        connection.CancelRoomDeadline();
        log_.Write(LogLine("room_made").Add("conn", connection.id()).Add("room", *member.room));
    }
    // Asked again while in a room: the same answer, the code of the room it is in.
    SendEvent(member, OneValue(kRoomRequestAnswer, NetValue(member.roomCode)));
}

// The checks run from cheapest to most telling: own state, failure budget, the code, then the room
// table. Nothing in the member changes until the table has said Joined.
void RelayServer::JoinRoom(Member& member, const NetEvent& event) {
    MemberConnection& connection = *member.connection;
    if (member.room) {
        RefuseJoin(member, kRefusedAlreadyInRoom, "already_in_room");
        return;
    }
    // One clock reading serves both the checks and the takes below, so they judge the budgets at
    // the same moment.
    const auto now = TokenBucket::Clock::now();
    // Checked before the code is looked at, so a peer over its budget learns nothing.
    if (!member.joinFailures.Available(now) ||
        !addressJoinFailures_.Available(connection.address(), now)) {
        // This refusal takes nothing from either budget. With the defaults, five wrong codes in a
        // row use up the connection's own, and a sixth join is refused even with the right code
        // until a failure is forgiven.
        RefuseJoin(member, kRefusedTooManyAttempts, "too_many_attempts");
        return;
    }
    std::optional<std::string> code;
    // A missing or null value leaves the code empty, which ends as NoSuchRoom below: the same
    // answer and the same cost as a wrong code.
    if (event.data && !event.data->empty() && !event.data->front().IsNull())
        code = RoomCode::Normalize(event.data->front().ToString());
    const auto room = code ? rooms_->Find(*code) : std::nullopt;
    const auto result =
        room ? rooms_->Join(*room, connection.id()) : RoomTable::JoinResult::NoSuchRoom;
    switch (result) {
        case RoomTable::JoinResult::NoSuchRoom:
            // Only an unknown room counts as a failure, against both budgets. A full room means
            // the code was right.
            member.joinFailures.Take(now);
            addressJoinFailures_.Take(connection.address(), now);
            RefuseJoin(member, kRefusedUnknownRoom, "unknown_room");
            return;
        case RoomTable::JoinResult::Full:
            RefuseJoin(member, kRefusedRoomFull, "room_full");
            return;
        case RoomTable::JoinResult::AlreadyInRoom:
            RefuseJoin(member, kRefusedAlreadyInRoom, "already_in_room");
            return;
        case RoomTable::JoinResult::Joined:
            break;
    }
    member.room = room;
    member.roomCode = *code;
    member.dropLogged = false;
    connection.CancelRoomDeadline();
    // Route lists the other members without the joiner, hence the one added. Joining a creator who
    // is alone gives one other and a count of 2, which is what the creator is told.
    rooms_->Route(connection.id(), routeScratch_);
    const std::size_t members = routeScratch_.size() + 1;
    log_.Write(LogLine("room_joined")
                   .Add("conn", connection.id())
                   .Add("room", *room)
                   .Add("members", members));
    SendEvent(member, OneValue(kRoomJoinAnswer, NetValue(kJoined)));
    // A copy, so that refilling the shared scratch list cannot change the one being walked.
    const std::vector<MemberId> others = routeScratch_;
    SendToAll(others, OneValue(kRoomPlayerJoined, NetValue(MemberCount(members))));
}

// The answer goes to the peer and the reason to the log. The connection stays open and its room
// deadline is left running, so failed joins do not buy a roomless peer more time.
void RelayServer::RefuseJoin(Member& member, const char* answer, std::string_view reason) {
    log_.Write(LogLine("join_refused").Add("conn", member.connection->id()).Add("reason", reason));
    SendEvent(member, OneValue(kRoomJoinAnswer, NetValue(answer)));
}

void RelayServer::RefuseEvent(Member& member, const NetEvent& event, std::string reason) {
    // Logged once per connection, the count in the disconnect line. The name is one of the fixed
    // table's, but the log names no events all the same.
    ++member.refusedEvents;
    if (!member.refusalLogged) {
        member.refusalLogged = true;
        log_.Write(LogLine("event_refused")
                       .Add("conn", member.connection->id())
                       .Add("reason", "wrong_kinds"));
    }
    // The sender is told every time, even when the log line is skipped. The event must have a
    // name, as it is dereferenced here.
    SendEvent(member, NetEvent(std::string(kEventRefusedEvent),
                               std::vector<NetValue>{NetValue(*event.eventName),
                                                     NetValue(std::move(reason))}));
}

void RelayServer::Forward(Member& member, std::span<const std::uint8_t> payload) {
    rooms_->Route(member.connection->id(), routeScratch_);
    if (routeScratch_.empty()) return;
    // The frame as it came: its own length prefix in front of the payload, bytes unchanged.
    auto frame = std::make_shared<std::vector<std::uint8_t>>(4 + payload.size());
    const auto length = static_cast<std::uint32_t>(payload.size());
    // The length goes lowest byte first: a payload of 300 bytes, 0x12C, gets the prefix 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        (*frame)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    std::copy(payload.begin(), payload.end(), frame->begin() + 4);
    // All receivers queue this one buffer, so it must not change once shared.
    const MemberConnection::Frame shared = std::move(frame);
    for (const MemberId other : routeScratch_) {
        const auto found = members_.find(other);
        if (found != members_.end()) found->second.connection->Send(shared);
    }
}

void RelayServer::SendEvent(Member& member, const NetEvent& event) {
    member.connection->Send(
        std::make_shared<const std::vector<std::uint8_t>>(protocol::EncodeFrame(event)));
}

void RelayServer::SendToAll(const std::vector<MemberId>& members, const NetEvent& event) {
    const MemberConnection::Frame frame =
        std::make_shared<const std::vector<std::uint8_t>>(protocol::EncodeFrame(event));
    for (const MemberId id : members) {
        const auto found = members_.find(id);
        if (found != members_.end()) found->second.connection->Send(frame);
    }
}

void RelayServer::OnClosed(MemberConnection& connection, std::string_view reason) {
    const MemberId id = connection.id();
    const auto found = members_.find(id);
    // A second call for the same id stops here, so the address count drops only once per
    // connection.
    if (found == members_.end()) return;
    log_.Write(LogLine("disconnected")
                   .Add("conn", id)
                   .Add("reason", reason)
                   .Add("frames_in", connection.framesIn())
                   .Add("frames_out", connection.framesOut())
                   .Add("dropped_events", found->second.droppedEvents)
                   .Add("refused_events", found->second.refusedEvents));
    // Keep the connection alive until the end of this call: the map entry holds it.
    const auto keep = found->second.connection;
    // Erased before anything is sent, so the leaver is no longer found as a receiver.
    members_.erase(found);
    const auto open = connectionsPerAddress_.find(connection.address());
    // Dropping the entry at zero keeps the map from growing with every address ever seen.
    if (open != connectionsPerAddress_.end() && --open->second == 0)
        connectionsPerAddress_.erase(open);

    const auto departure = rooms_->Leave(id);
    if (!departure) return;
    log_.Write(LogLine("room_left")
                   .Add("conn", id)
                   .Add("room", departure->room)
                   .Add("members", departure->remaining.size()));
    // The count is of those who remain: when the joiner leaves a room of two, the creator is sent
    // 1.
    SendToAll(departure->remaining,
              OneValue(kPlayerLeftEvent, NetValue(MemberCount(departure->remaining.size()))));
    if (!departure->roomEnded) return;
    log_.Write(LogLine("room_closed").Add("room", departure->room).Add("reason", kCreatorLeft));
    SendToAll(departure->remaining, OneValue(kRoomClosedEvent, NetValue(kCreatorLeft)));
    // The others stay connected without a room: they may make or join another before the room
    // deadline, as after connecting.
    for (const MemberId other : departure->remaining) {
        const auto left = members_.find(other);
        if (left == members_.end()) continue;
        // If the old room stayed set, MakeRoom would answer with the dead room's code and JoinRoom
        // would refuse as already in a room.
        left->second.room.reset();
        left->second.roomCode.clear();
        left->second.dropLogged = false;
        left->second.connection->ArmRoomDeadline();
    }
}

}  // namespace relay
