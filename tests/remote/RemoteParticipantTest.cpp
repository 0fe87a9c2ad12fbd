/*
 * Runs the whole remote against a real relay in the same process and checks what reaches the
 * headset, what is printed on each output stream, and the exit status. Commands go in as arguments
 * or input lines, the remote joins the room by its code, and a raw client playing the headset
 * reads the events in order; what that client sends comes back as printed lines. Where the relay
 * must misbehave, a listener driven by hand takes its place, and a UDP responder plays the DNS
 * server. The headset makes its room first, because the remote needs the code to start.
 */
#include "apps/remote/RemoteParticipant.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/relay/RelayServer.h"
#include "apps/remote/RemoteEvents.h"
#include "apps/remote/RemoteExit.h"
#include "protocol/EventCodec.h"
#include "protocol/EventJson.h"
#include "tests/relay/support/RelayTestClient.h"
#include "tests/relay/support/RunningRelay.h"
#include "tests/remote/support/RunningRemote.h"
#include "tests/support/net/DnsAnswerBuilder.h"
#include "tests/support/net/FullListener.h"
#include "tests/support/net/UdpResponder.h"

namespace remote {
namespace {

using protocol::NetEvent;
using protocol::NetValue;
using relay_test::RelayTestClient;
using relay_test::RunningRelay;
using remote_test::RunningRemote;
using Args = std::vector<std::string>;

// Wait() gives a plain int, and a scoped enum does not convert to one by itself.
constexpr int Exit(RemoteExit e) {
    return static_cast<int>(e);
}

std::string Where(std::uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// The command line for the relay on port and room code, then the words given.
Args RemoteArgs(std::uint16_t port, const std::string& room, const Args& more = {}) {
    // The extra words come last, so they can be further options, commands, or options followed by
    // commands, as in {"--timeout", "0.2", "refill"}.
    Args args{"--server", Where(port), "--room", room};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A newline ends a line rather than starting one: "a\nb\n" and "a\nb" both give a and b, "a\n\nb"
// keeps its empty middle line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // Text after the last newline still counts as a line, so unfinished output shows up in
            // a comparison.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The headset's side of a room: a raw client that asks for a room, as the headset does.
struct Headset {
    // code is filled by a call on client, so client has to be declared first: members are
    // initialized in the order of their declaration.
    explicit Headset(RunningRelay& relay)
        : client(std::make_unique<RelayTestClient>(relay.port())), code(client->RequestRoom()) {}

    // The remote has joined when the relay says so.
    void ExpectJoined() { EXPECT_EQ(client->Expect("room_player_joined"), "2"); }
    // Takes the next event on the connection, so calls must follow the order of sending. An ASSERT
    // here leaves only this helper and the calling test goes on. The expected event needs a name,
    // because the failure message reads it.
    void ExpectReceived(const NetEvent& expected) {
        const auto event = client->Receive();
        ASSERT_TRUE(event) << "the connection ended before " << *expected.eventName;
        EXPECT_EQ(*event, expected);
    }

    std::unique_ptr<RelayTestClient> client;
    std::string code;
};

// A room made by the headset, and the remote run against it with the given words, once joined.
struct RemoteInRoom {
    // The remote starts only once the headset has its code, and the constructor returns only after
    // the relay has announced the join. Tests built on this can send from the headset at once.
    explicit RemoteInRoom(const Args& more = {})
        : headset(relay), remote(RemoteArgs(relay.port(), headset.code, more)) {
        headset.ExpectJoined();
    }

    // The order of these members matters. The headset needs the relay's port, and the remote needs
    // the port and the code. Destruction runs the other way round, so the relay is the last to go.
    RunningRelay relay;
    Headset headset;
    RunningRemote remote;
};

// A TCP listener on loopback that the test drives by hand, for what the real relay never does.
class LoopbackListener {
public:
    // A receive buffer set here is what every accepted connection starts with.
    explicit LoopbackListener(int receiveBufferBytes = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Has to come before listen: the kernel fixes the window of a connection during the
        // handshake, which can be over before accept is called. 0 leaves the system's own size.
        if (receiveBufferBytes > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                         sizeof receiveBufferBytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the zeroed struct, so the kernel picks a free one, and getsockname
        // below reads back which.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The calls run from left to right and stop at the first failure, so listen follows a
        // successful bind and getsockname a successful listen.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("LoopbackListener");
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() {
        // No connection is held unless AcceptAndJoin has taken one, so the descriptor may still be
        // -1 here.
        if (accepted_ >= 0) ::close(accepted_);
        ::close(fd_);
    }
    // A copy would close the same descriptors a second time.
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::uint16_t port() const { return port_; }
    // True when a connection has been made to it (the kernel completes it without an accept).
    bool HasConnection() const {
        // With a timeout of 0 poll answers at once, so this tells only whether a connection is
        // waiting now. A test has to ask after the remote has finished.
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }
    // Takes the connection and answers the join as the relay does.
    void AcceptAndJoin() {
        // Waits up to 20 seconds, so a remote that never connects fails the test instead of
        // blocking it in accept.
        pollfd waiting{fd_, POLLIN, 0};
        ASSERT_GT(::poll(&waiting, 1, 20000), 0) << "nobody connected";
        accepted_ = ::accept(fd_, nullptr, nullptr);
        ASSERT_GE(accepted_, 0);
        // Uses the program's own encoder and the word "joined", so the remote takes itself for a
        // member of the room from here on.
        Send(protocol::EncodeFrame(
            NetEvent("room_join_answer", std::vector<NetValue>{NetValue("joined")})));
    }
    // Works only after AcceptAndJoin has set accepted_. MSG_NOSIGNAL turns a write to a closed
    // connection into a failed assertion; without it SIGPIPE would end the whole test program. The
    // bytes are expected to leave in one call, which suits the small frames sent here.
    void Send(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(::send(accepted_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

private:
    int fd_ = -1;
    int accepted_ = -1;
    std::uint16_t port_ = 0;
};

TEST(RemoteParticipant, SpeaksTheRelaysWords) {
    // The remote has its own constants for these words. A change on one side alone would leave the
    // other waiting for a word that never comes, and this comparison catches it.
    EXPECT_EQ(events::kJoined, relay::RelayServer::kJoined);
    EXPECT_EQ(events::kRefusedUnknownRoom, relay::RelayServer::kRefusedUnknownRoom);
    EXPECT_EQ(events::kRefusedRoomFull, relay::RelayServer::kRefusedRoomFull);
    EXPECT_EQ(events::kRefusedTooManyAttempts, relay::RelayServer::kRefusedTooManyAttempts);
    EXPECT_EQ(events::kPlayerLeft, relay::RelayServer::kPlayerLeftEvent);
    EXPECT_EQ(events::kRoomClosed, relay::RelayServer::kRoomClosedEvent);
    EXPECT_EQ(events::kEventRefused, relay::RelayServer::kEventRefusedEvent);
}

TEST(RemoteParticipant, EachCommandReachesTheHeadsetWithTheKindItReads) {
    RunningRelay relay;
    Headset headset(relay);
    struct Case {
        Args words;
        NetEvent expected;
    };
    // Used twice: first joined into one long command line, then walked again for the events to
    // expect. The order of the rows is therefore part of the test.
    const std::vector<Case> cases = {
        {{"oven", "200"}, {"event_set_temperature_oven", std::vector<NetValue>{NetValue(200)}}},
        {{"elevator", "fridge"}, {"event_set_elevator_state", std::vector<NetValue>{NetValue(0)}}},
        {{"elevator", "ice"}, {"event_set_elevator_state", std::vector<NetValue>{NetValue(1)}}},
        {{"elevator", "kebap"}, {"event_set_elevator_state", std::vector<NetValue>{NetValue(2)}}},
        {{"elevator", "1"}, {"event_set_elevator_state", std::vector<NetValue>{NetValue(1)}}},
        {{"progress", "3"}, {"event_set_gameprogress", std::vector<NetValue>{NetValue(3)}}},
        {{"refill"}, {"event_refill_recipe", std::vector<NetValue>{}}},
        {{"light", "0.5"}, {"event_light_value", std::vector<NetValue>{NetValue(0.5f)}}},
        {{"light", "0"}, {"event_light_value", std::vector<NetValue>{NetValue(0.0f)}}},
        {{"send", "message", "s:hello", "i:-7", "f:1.5", "null"},
         {"message",
          std::vector<NetValue>{NetValue("hello"), NetValue(-7), NetValue(1.5f), NetValue()}}},
    };
    Args words;
    for (const auto& c : cases) words.insert(words.end(), c.words.begin(), c.words.end());
    // The relay reads the code in any case; the remote passes it on as typed.
    std::string typed = headset.code;
    // tolower is defined for unsigned char values and EOF only, hence the cast before the call and
    // the one back after it.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    RunningRemote remote(RemoteArgs(relay.port(), typed, words));

    // The notice of the join comes ahead of the remote's events on this connection, so it has to
    // be read first.
    headset.ExpectJoined();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
        headset.ExpectReceived(c.expected);
    }
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Done)) << remote.err();
    // The code appears in the lower case in which it was typed, not as the relay issued it.
    EXPECT_TRUE(Contains(remote.err(), "joined room " + typed + " on " + Where(relay.port())))
        << remote.err();
    // The count is that of the people left: the remote has gone and the headset remains.
    EXPECT_EQ(headset.client->Expect("room_player_left"), "1");
}

TEST(RemoteParticipant, StandardInputLinesGoOutInOrderAsTheyCome) {
    RemoteInRoom room;
    Headset& headset = room.headset;
    RunningRemote& remote = room.remote;

    // A line goes out as soon as it is read, not when the input ends.
    remote.WriteLine("oven 100");
    // The input is still open at this point, so a remote that collected its lines until the end
    // would never deliver this one.
    headset.ExpectReceived({"event_set_temperature_oven", std::vector<NetValue>{NetValue(100)}});

    // Neither this line nor the empty one makes an event or counts as wrong: the next event
    // expected is the elevator's, and the status at the end is still Done.
    remote.WriteLine("# the elevator next");
    remote.WriteLine("");
    remote.WriteLine("elevator kebap");
    // The quotes keep the blank inside one word, so a single text argument arrives.
    remote.WriteLine("send message \"s:two words\"");
    // A line may hold several commands, just as the argument list can; this one gives two events.
    remote.WriteLine("light 0.25 refill");
    // The carriage return of a Windows line ending must not become part of the number.
    remote.WriteLine("progress 3\r");
    // The end of the input is what lets the remote finish: without --stay it sends what it has
    // read, leaves the room and exits.
    remote.CloseInput();
    headset.ExpectReceived({"event_set_elevator_state", std::vector<NetValue>{NetValue(2)}});
    headset.ExpectReceived({"message", std::vector<NetValue>{NetValue("two words")}});
    headset.ExpectReceived({"event_light_value", std::vector<NetValue>{NetValue(0.25f)}});
    headset.ExpectReceived({"event_refill_recipe", std::vector<NetValue>{}});
    headset.ExpectReceived({"event_set_gameprogress", std::vector<NetValue>{NetValue(3)}});
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Done)) << remote.err();
    EXPECT_EQ(headset.client->Expect("room_player_left"), "1");
}

TEST(RemoteParticipant, ABadLineIsSkippedAndReportedTheOthersGoOut) {
    RemoteInRoom room;
    Headset& headset = room.headset;
    RunningRemote& remote = room.remote;
    remote.WriteLine("oven 1");
    remote.WriteLine("oven hot");
    // This line fails earlier than the one before it, when it is split into words: the quote is
    // still open at its end.
    remote.WriteLine("send message \"s:open");
    remote.WriteLine("progress 2");
    remote.CloseInput();
    headset.ExpectReceived({"event_set_temperature_oven", std::vector<NetValue>{NetValue(1)}});
    headset.ExpectReceived({"event_set_gameprogress", std::vector<NetValue>{NetValue(2)}});
    // Finished with a wrong line among the right ones: not a success.
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Usage));
    EXPECT_TRUE(Contains(remote.err(), "line 2: oven needs a whole number of degrees"))
        << remote.err();
    EXPECT_TRUE(Contains(remote.err(), "line 3: a double quote is not closed")) << remote.err();
    EXPECT_EQ(headset.client->Expect("room_player_left"), "1");
}

TEST(RemoteParticipant, AForcedEventOfTheWrongKindsIsRefusedByTheRelayAndExitsSeven) {
    // --force takes the event past the remote's own check, so here it is the relay that refuses
    // it.
    RemoteInRoom room({"--force", "send", "event_set_temperature_oven", "f:3.5", "oven", "200"});
    // The refused one never reached the headset: the next event it gets is the one after it.
    room.headset.ExpectReceived(
        {"event_set_temperature_oven", std::vector<NetValue>{NetValue(200)}});
    // One refusal decides the status, even though the oven command after it went through.
    EXPECT_EQ(room.remote.Wait(), Exit(RemoteExit::EventRefused)) << room.remote.err();
    // The refusal appears twice: on standard output as an event received from the room, and on
    // standard error as a message from the program itself.
    EXPECT_EQ(Lines(room.remote.out()),
              (std::vector<std::string>{
                  "refused event_set_temperature_oven: data[0] must be Int32, not Single"}));
    EXPECT_TRUE(Contains(room.remote.err(),
                         "galley-remote: the relay refused event_set_temperature_oven: data[0] "
                         "must be Int32, not Single\n"))
        << room.remote.err();
    EXPECT_EQ(room.headset.client->Expect("room_player_left"), "1");
}

TEST(RemoteParticipant, AForcedValueOutOfRangeGoesOut) {
    // 9 is past both the last stage set here and the default one, yet it arrives: its kind is
    // right, and the relay lets the value pass.
    RemoteInRoom room({"--force", "--last-stage", "1", "send", "event_set_gameprogress", "i:9"});
    room.headset.ExpectReceived({"event_set_gameprogress", std::vector<NetValue>{NetValue(9)}});
    EXPECT_EQ(room.remote.Wait(), Exit(RemoteExit::Done)) << room.remote.err();
}

TEST(RemoteParticipant, AnUnforcedLineOfTheWrongKindsIsRefusedHereAndTheOthersGoOut) {
    RemoteInRoom room;
    room.remote.WriteLine("send event_set_temperature_oven f:3.5");
    // One past the default last stage, which is 3.
    room.remote.WriteLine("progress 4");
    room.remote.WriteLine("oven 150");
    room.remote.CloseInput();
    room.headset.ExpectReceived(
        {"event_set_temperature_oven", std::vector<NetValue>{NetValue(150)}});
    EXPECT_EQ(room.remote.Wait(), Exit(RemoteExit::Usage));
    EXPECT_TRUE(Contains(room.remote.err(),
                         "line 1: send event_set_temperature_oven: data[0] must be Int32, not "
                         "Single, which the headset cannot use (--force sends it anyway"))
        << room.remote.err();
    EXPECT_TRUE(Contains(room.remote.err(),
                         "line 2: progress needs a whole stage number from 0 "
                         "to 3 (--last-stage sets the last), not 4"))
        << room.remote.err();
    // These lines were refused before anything was sent, so no refusal comes back from the relay
    // to be printed.
    EXPECT_EQ(room.remote.out(), "");
}

TEST(RemoteParticipant, PrintsWhatTheHeadsetSendsInBothForms) {
    const std::vector<NetEvent> sent = {
        {"submit_rating", std::vector<NetValue>{NetValue(1)}},
        {"submit_rating", std::vector<NetValue>{NetValue(2)}},
        {"event_set_gameprogress", std::vector<NetValue>{NetValue(3)}},
        {"event_answer_call", std::vector<NetValue>{NetValue(0)}},
        {"custom", std::vector<NetValue>{NetValue("two words"), NetValue(1.5f), NetValue(),
                                         NetValue::Double(2.25)}},
    };
    // What the relay adds once the headset has gone.
    const std::vector<NetEvent> fromRelay = {
        {"room_player_left", std::vector<NetValue>{NetValue(1)}},
        {"room_closed", std::vector<NetValue>{NetValue("creator_left")}},
    };
    // Five lines for what the headset sends, then two for what the relay adds, in the same order
    // as the two lists above.
    const std::vector<std::string> readable = {
        "rating happy (1)",
        "rating meh (2)",
        "progress 3",
        "call answered",
        "event custom s:\"two words\" f:1.5 null Double:2.25",
        "player left (1 in the room)",
        "room closed (creator_left)",
    };
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "readable");
        // A fresh relay and room for each form, since closing the headset ends the room.
        RemoteInRoom room(json ? Args{"--json"} : Args{});
        Headset& headset = room.headset;
        RunningRemote& remote = room.remote;
        for (const auto& event : sent) ASSERT_TRUE(headset.client->Send(event));
        // Closing right after the sends loses nothing: the events still arrive, followed by the
        // relay's two notices. The remote's input is never closed, so it is the end of the room
        // that makes it exit.
        headset.client->Close();

        EXPECT_EQ(remote.Wait(), Exit(RemoteExit::RoomEnded));
        EXPECT_TRUE(Contains(remote.err(), "the room has ended: the headset left")) << remote.err();
        std::vector<std::string> expected = readable;
        if (json) {
            expected.clear();
            // The expected JSON comes from the program's own encoder, so this checks that each
            // event gives one line in the right order, not the JSON format itself.
            for (const auto& e : sent) expected.push_back(protocol::EventToJson(e));
            for (const auto& e : fromRelay) expected.push_back(protocol::EventToJson(e));
        }
        EXPECT_EQ(Lines(remote.out()), expected);
    }
}

TEST(RemoteParticipant, StayKeepsPrintingAfterTheCommands) {
    RemoteInRoom room({"--stay", "refill"});
    Headset& headset = room.headset;
    RunningRemote& remote = room.remote;
    // Receiving the refill first puts the rating after the last command, when a remote without
    // --stay would be on its way out.
    headset.ExpectReceived({"event_refill_recipe", std::vector<NetValue>{}});
    // The commands are done, and the remote is still in the room to hear this.
    ASSERT_TRUE(headset.client->Send("submit_rating", {NetValue(1)}));
    headset.client->Close();
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::RoomEnded));
    EXPECT_EQ(Lines(remote.out()),
              (std::vector<std::string>{"rating happy (1)", "player left (1 in the room)",
                                        "room closed (creator_left)"}));
}

TEST(RemoteParticipant, RefusedJoinsSayWhyWithTheirOwnStatus) {
    struct Case {
        const char* label;
        relay::RelayOptions options;
        // Readies the relay for the remote's join and gives the code it will try.
        std::function<std::string(RunningRelay&, Headset&,
                                  std::vector<std::unique_ptr<RelayTestClient>>&)>
            setUp;
        RemoteExit exit;
        const char* message;
    };
    // A single wrong code uses up what this address may try, and the refill time of an hour is far
    // longer than the test, so the allowance does not come back in between.
    relay::RelayOptions oneFailure;
    oneFailure.joinFailuresPerAddress = 1;
    oneFailure.joinFailureRefill = relay::RelayOptions::Seconds(3600);
    const Case cases[] = {
        {"unknown room",
         {},
         [](auto&, Headset&, auto&) { return std::string("WRONGCODE"); },
         RemoteExit::UnknownRoom,
         "there is no room WRONGCODE on the relay at"},
        {"full room",
         {},
         [](RunningRelay& relay, Headset& headset, auto& others) {
             // The headset and this client fill the room. The client is kept in a vector outside
             // the function, because its connection must stay open while the remote tries to join.
             others.push_back(std::make_unique<RelayTestClient>(relay.port()));
             EXPECT_EQ(others.back()->Join(headset.code), relay::RelayServer::kJoined);
             return headset.code;
         },
         RemoteExit::JoinRefused,
         "is full"},
        {"too many wrong codes from this address", oneFailure,
         [](RunningRelay& relay, Headset& headset, auto& others) {
             others.push_back(std::make_unique<RelayTestClient>(relay.port()));
             EXPECT_EQ(others.back()->Join("WRONGCODE"), relay::RelayServer::kRefusedUnknownRoom);
             return headset.code;
         },
         RemoteExit::JoinRefused, "too many wrong codes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RunningRelay relay(c.options);
        Headset headset(relay);
        std::vector<std::unique_ptr<RelayTestClient>> others;
        const std::string code = c.setUp(relay, headset, others);
        // The oven command is there to be noticed: if the remote sent it in spite of the refusal,
        // the loop below would find it.
        RunningRemote remote(RemoteArgs(relay.port(), code, {"oven", "200"}));
        EXPECT_EQ(remote.Wait(), Exit(c.exit));
        EXPECT_TRUE(Contains(remote.err(), c.message)) << remote.err();
        EXPECT_FALSE(Contains(remote.err(), "joined room")) << remote.err();
        // Nothing of the remote reached the room: up to the answer of a request sent now, the
        // headset hears only the relay.
        ASSERT_TRUE(headset.client->Send("room_request", {NetValue(0)}));
        while (true) {
            const auto event = headset.client->Receive();
            ASSERT_TRUE(event);
            // The answer marks the end of what has to be searched. Other notices, such as the
            // second player's join in the full room, are passed over.
            if (event->eventName == "room_request_answer") break;
            EXPECT_NE(event->eventName, "event_set_temperature_oven");
        }
    }
}

TEST(RemoteParticipant, TheRelayGoingAwayIsALostConnection) {
    // Held in an optional so that the relay can be destroyed in the middle of the test.
    std::optional<RunningRelay> relay(std::in_place);
    // Kept aside because the message is checked after the relay object has gone.
    const std::uint16_t port = relay->port();
    Headset headset(*relay);
    RunningRemote remote(RemoteArgs(port, headset.code));
    headset.ExpectJoined();
    // Runs the destructor, which stops the server and joins its thread, so the relay is down
    // before the wait begins. The remote has to report a lost connection here, not an ended room.
    relay.reset();
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::ConnectionLost));
    EXPECT_TRUE(Contains(remote.err(), "lost the connection to the relay at " + Where(port)))
        << remote.err();
}

TEST(RemoteParticipant, BadArgumentsConnectNowhere) {
    // Accepts nothing; it is there only to show afterwards whether any remote tried to connect.
    LoopbackListener listener;
    // The rows mix errors in commands, an unknown option, a missing room code and two ways of
    // naming the relay at once. All but the one without --server's room are otherwise complete, so
    // a late check would show as a connection.
    const Args cases[] = {
        RemoteArgs(listener.port(), "C", {"oven", "2.5"}),
        RemoteArgs(listener.port(), "C", {"elevator", "lift"}),
        RemoteArgs(listener.port(), "C", {"light", "dim"}),
        RemoteArgs(listener.port(), "C", {"send"}),
        RemoteArgs(listener.port(), "C", {"send", "message", "hello"}),
        RemoteArgs(listener.port(), "C", {"--unknown"}),
        {"--server", Where(listener.port()), "oven", "200"},
        {"--server", Where(listener.port()), "--domain", "example.org", "--room", "C"},
    };
    for (const auto& args : cases) {
        RunningRemote remote(args);
        EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Usage));
        EXPECT_TRUE(Contains(remote.err(), "(see galley-remote --help)")) << remote.err();
        EXPECT_TRUE(remote.out().empty()) << remote.out();
    }
    // One look at the end covers every row, since a connection waits in the listener's queue even
    // if the remote has already exited.
    EXPECT_FALSE(listener.HasConnection());
}

TEST(RemoteParticipant, HelpShowsExamples) {
    RunningRemote remote({"--help"});
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Done));
    EXPECT_TRUE(Contains(remote.out(), "Usage: galley-remote")) << remote.out();
    EXPECT_TRUE(Contains(remote.out(), "Examples:")) << remote.out();
    // Help that was asked for goes to standard output and counts as success, while wrong arguments
    // write to standard error only.
    EXPECT_TRUE(remote.err().empty());
}

TEST(RemoteParticipant, NoRelayToReach) {
    std::uint16_t closedPort = 0;
    {
        // Binding a port and letting it go gives one where nobody listens, so the connect is
        // refused at once instead of waiting for the deadline.
        LoopbackListener gone;
        closedPort = gone.port();
    }
    RunningRemote refused(RemoteArgs(closedPort, "C", {"refill"}));
    EXPECT_EQ(refused.Wait(), Exit(RemoteExit::Unreachable));
    EXPECT_TRUE(Contains(refused.err(), "cannot connect to the relay at " + Where(closedPort)))
        << refused.err();

    // A relay whose accept queue is full holds a connect for minutes: the deadline ends it.
    galley_test::FullListener full;
    // The deadline is short to keep the test quick, and it appears again in the message as "0.2
    // s".
    RunningRemote stalled(RemoteArgs(full.port(), "C", {"--timeout", "0.2", "refill"}));
    EXPECT_EQ(stalled.Wait(), Exit(RemoteExit::Unreachable));
    EXPECT_TRUE(Contains(stalled.err(), "cannot connect to the relay at " + Where(full.port()) +
                                            ": no connection within 0.2 s"))
        << stalled.err();

    // Connected, but nobody answers the join.
    LoopbackListener silent;
    // The kernel completes the connection without an accept, so connecting succeeds and it is the
    // wait for the answer that runs out. The status is the same as for a failed connect; only the
    // message differs.
    RunningRemote unanswered(RemoteArgs(silent.port(), "C", {"--timeout", "0.2", "refill"}));
    EXPECT_EQ(unanswered.Wait(), Exit(RemoteExit::Unreachable));
    EXPECT_TRUE(Contains(unanswered.err(), "did not answer the join within 0.2 s"))
        << unanswered.err();
}

TEST(RemoteParticipant, AFrameThatDoesNotDecodeEndsTheConnection) {
    LoopbackListener relay;
    RunningRemote remote(RemoteArgs(relay.port(), "C"));
    relay.AcceptAndJoin();
    // Sent after the join was answered, so the bad frame meets a remote that is already in the
    // room, and the status is a lost connection rather than an unreachable relay.
    relay.Send({3, 0, 0, 0, 'x', 'y', 'z'});
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::ConnectionLost));
    EXPECT_TRUE(Contains(remote.err(), "sent a frame that does not decode")) << remote.err();
}

TEST(RemoteParticipant, ARelayThatStopsReadingIsALostConnection) {
    LoopbackListener relay(4096);
    // More than the system buffers on both sides hold, so that a write has to wait for the relay.
    const std::string big = "s:" + std::string(std::size_t{64} * 1024, 'x');
    // One timeout covers the connect, the join's answer and each send. It also means that
    // AcceptAndJoin below has to answer within 0.2 seconds.
    Args words{"--timeout", "0.2"};
    // 128 events of 64 KiB make 8 MiB in all, against the 4096 bytes asked for as the listener's
    // receive buffer.
    for (int i = 0; i < 128; ++i) words.insert(words.end(), {"send", "big", big});
    RunningRemote remote(RemoteArgs(relay.port(), "C", words));
    // The last thing this side does: it never reads, so the buffers fill up and a write stays
    // pending until its deadline.
    relay.AcceptAndJoin();
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::ConnectionLost));
    EXPECT_TRUE(Contains(remote.err(), "a send did not go out within 0.2 s")) << remote.err();
}

// An SRV answer listing the given (port, target) records, in order.
galley_test::UdpResponder::Script SrvAnswer(
    std::vector<std::pair<std::uint16_t, std::string>> records, std::uint16_t flags = 0x8180) {
    // The records are moved into the function, which runs later, when a query arrives and the
    // parameters are gone.
    return [records = std::move(records), flags](const galley_test::UdpResponder::Bytes& q) {
        // A DNS reply has to repeat the query's id, which is its first two bytes with the high one
        // first: 0x12 0x34 gives 0x1234.
        const auto id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
        galley_test::DnsAnswerBuilder b;
        b.Header(id, static_cast<std::uint16_t>(records.size()), 0, 0, flags)
            .Question("_quellamarin._tcp.galley.test");
        // Each record's name is a pointer to offset 12, where the question's name starts right
        // after the fixed header. The data length is 6 bytes for priority, weight and port, plus
        // the target's name.
        for (const auto& [port, target] : records)
            b.Pointer(12)
                .Fixed(33, static_cast<std::uint16_t>(
                               6 + galley_test::DnsAnswerBuilder::NameLength(target)))
                .SrvData(1, 1, port, target);
        return std::optional(b.bytes);
    };
}

TEST(RemoteParticipant, FindsTheRelayByItsSrvRecordTakingTheFirst) {
    RunningRelay relay;
    Headset headset(relay);
    std::uint16_t deadPort = 0;
    {
        LoopbackListener gone;
        deadPort = gone.port();
    }
    // Both records carry the same priority and weight, so only their order tells them apart. The
    // second leads to a closed port, and a remote that picked it could not join.
    galley_test::UdpResponder dns(
        SrvAnswer({{relay.port(), "localhost"}, {deadPort, "localhost"}}));
    RunningRemote remote({"--domain", "galley.test", "--dns", Where(dns.port()), "--room",
                          headset.code, "oven", "7"});
    headset.ExpectJoined();
    headset.ExpectReceived({"event_set_temperature_oven", std::vector<NetValue>{NetValue(7)}});
    EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Done)) << remote.err();
    // The message names the target and port found in the record, not the domain given on the
    // command line.
    EXPECT_TRUE(Contains(remote.err(), "on localhost:" + std::to_string(relay.port())))
        << remote.err();
}

TEST(RemoteParticipant, AFailedLookupNamesTheRecordAndTheServer) {
    struct Case {
        const char* label;
        galley_test::UdpResponder::Script script;
        const char* reason;
    };
    // Both replies hold no records and differ only in the flags: the second sets the response code
    // to 2, SERVFAIL. An empty but successful answer must not be reported as a server failure.
    const Case cases[] = {
        {"no records", SrvAnswer({}), "holds no SRV record for _quellamarin._tcp.galley.test"},
        {"SERVFAIL", SrvAnswer({}, 0x8182), "SERVFAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        galley_test::UdpResponder dns(c.script);
        RunningRemote remote(
            {"--domain", "galley.test", "--dns", Where(dns.port()), "--room", "C", "refill"});
        EXPECT_EQ(remote.Wait(), Exit(RemoteExit::Unreachable));
        EXPECT_TRUE(Contains(remote.err(), c.reason)) << remote.err();
        // Both messages also name the server that was asked, here the one given with --dns.
        EXPECT_TRUE(Contains(remote.err(), "DNS server " + Where(dns.port()))) << remote.err();
    }
}

}  // namespace
}  // namespace remote
