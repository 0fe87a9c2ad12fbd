#include "apps/relay/RelayServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/relay/RoomCode.h"
#include "protocol/EventCodec.h"
#include "tests/relay/support/RelayTestClient.h"
#include "tests/relay/support/RunningRelay.h"

namespace relay {
namespace {

using protocol::NetEvent;
using protocol::NetValue;
using relay_test::Oven;
using relay_test::RelayTestClient;
using relay_test::RunningRelay;

// A pair in a room: the creator (the headset) and one who joined by the code (the remote).
struct Room {
    std::unique_ptr<RelayTestClient> creator;
    std::unique_ptr<RelayTestClient> joiner;
    std::string code;
};

Room MakeRoom(RunningRelay& relay) {
    Room room{std::make_unique<RelayTestClient>(relay.port()),
              std::make_unique<RelayTestClient>(relay.port()),
              {}};
    room.code = room.creator->RequestRoom();
    EXPECT_EQ(room.joiner->Join(room.code), RelayServer::kJoined);
    EXPECT_EQ(room.creator->Expect("room_player_joined"), "2");
    return room;
}

// One event each way; both must arrive as sent.
void ExpectRoomWorks(Room& room, int tag) {
    ASSERT_TRUE(room.creator->Send(Oven(tag)));
    auto received = room.joiner->Receive();
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, Oven(tag));
    ASSERT_TRUE(room.joiner->Send(Oven(-tag)));
    received = room.creator->Receive();
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, Oven(-tag));
}

// The payload as another writer would make it, naming its own library for the event class.
std::vector<std::uint8_t> WithLibraryName(const std::vector<std::uint8_t>& payload,
                                          const std::string& library) {
    // header (17 bytes), then 0x0C, LibraryId int32, then the name as a one-byte length and bytes
    constexpr std::size_t kName = 17 + 1 + 4;
    EXPECT_EQ(payload[17], 0x0C);
    EXPECT_LT(payload[kName], 0x80);
    EXPECT_LT(library.size(), 0x80u);
    std::vector<std::uint8_t> out(payload.begin(), payload.begin() + kName);
    out.push_back(static_cast<std::uint8_t>(library.size()));
    out.insert(out.end(), library.begin(), library.end());
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(kName + 1 + payload[kName]),
               payload.end());
    return out;
}

std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame(4);
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

TEST(RelayServerTest, RoomRequestIsAnsweredWithAFreshCode) {
    RunningRelay relay;
    RelayTestClient a(relay.port());
    RelayTestClient b(relay.port());
    const std::string codeA = a.RequestRoom();
    const std::string codeB = b.RequestRoom();
    EXPECT_EQ(RoomCode::Normalize(codeA), codeA);
    EXPECT_EQ(RoomCode::Normalize(codeB), codeB);
    EXPECT_NE(codeA, codeB);
    EXPECT_EQ(relay.log().Count({"event=room_made"}), 2u);
    // Asking again from inside the room gives the same room, not a second one.
    EXPECT_EQ(a.RequestRoom(), codeA);
    EXPECT_EQ(relay.log().Count({"event=room_made"}), 2u);
}

TEST(RelayServerTest, JoiningTellsTheCreatorAndIsReadCaseInsensitively) {
    RunningRelay relay;
    RelayTestClient creator(relay.port());
    RelayTestClient joiner(relay.port());
    const std::string code = creator.RequestRoom();
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(joiner.Join(lower), RelayServer::kJoined);
    EXPECT_EQ(creator.Expect("room_player_joined"), "2");
    EXPECT_TRUE(relay.log().WaitFor({"event=room_joined", "members=2"}));
}

TEST(RelayServerTest, EventsReachTheOtherMemberByteForByteAndNotTheSender) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    // A payload naming a library the relay has never heard of, as a remote participant written
    // elsewhere would send: relayed as it is.
    const auto payload = WithLibraryName(
        protocol::EncodeEvent(NetEvent("event_light_value", std::vector<NetValue>{NetValue(0.5f)})),
        "RemoteTool, Version=3.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef");
    ASSERT_TRUE(room.joiner->SendBytes(Framed(payload)));
    EXPECT_EQ(room.creator->ReceiveFrame(), Framed(payload));
    // Had the sender been sent its own event, it would come before this answer.
    ASSERT_TRUE(room.creator->Send(Oven(1)));
    EXPECT_EQ(room.joiner->Receive(), Oven(1));
    ASSERT_TRUE(room.creator->Send(Oven(2)));
    EXPECT_EQ(room.joiner->Receive(), Oven(2));
}

TEST(RelayServerTest, RoomControlFromAnotherLibraryIsUnderstood) {
    RunningRelay relay;
    RelayTestClient creator(relay.port());
    const auto request = WithLibraryName(
        protocol::EncodeEvent(NetEvent("room_request", std::vector<NetValue>{NetValue(0)})),
        "Other, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null");
    ASSERT_TRUE(creator.SendBytes(Framed(request)));
    const std::string code = creator.Expect("room_request_answer");
    EXPECT_EQ(RoomCode::Normalize(code), code);
}

TEST(RelayServerTest, TwoRoomsNeverSeeEachOthersEvents) {
    RunningRelay relay;
    Room first = MakeRoom(relay);
    Room second = MakeRoom(relay);
    // Interleaved in both directions; every receiver must see exactly its own room's tags, in
    // order. A stray event from the other room would arrive before the expected one, since each
    // was sent first.
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(first.creator->Send(Oven(1000 + i)));
        ASSERT_TRUE(second.creator->Send(Oven(2000 + i)));
        ASSERT_TRUE(first.joiner->Send(Oven(3000 + i)));
        ASSERT_TRUE(second.joiner->Send(Oven(4000 + i)));
        EXPECT_EQ(first.joiner->Receive(), Oven(1000 + i));
        EXPECT_EQ(second.joiner->Receive(), Oven(2000 + i));
        EXPECT_EQ(first.creator->Receive(), Oven(3000 + i));
        EXPECT_EQ(second.creator->Receive(), Oven(4000 + i));
    }
    // Joining one room's code does not reach the other.
    RelayTestClient third(relay.port());
    EXPECT_EQ(third.Join(first.code), RelayServer::kRefusedRoomFull);
    ExpectRoomWorks(second, 5);
}

// Failed-join budgets that do not grow back within a test.
RelayOptions JoinBudgets(std::size_t perConnection, std::size_t perAddress) {
    RelayOptions options;
    options.joinFailuresPerConnection = perConnection;
    options.joinFailuresPerAddress = perAddress;
    options.joinFailureRefill = RelayOptions::Seconds(3600);
    return options;
}

TEST(RelayServerTest, WrongCodesAreRefused) {
    RunningRelay relay(JoinBudgets(100, 100));
    RelayTestClient creator(relay.port());
    const std::string code = creator.RequestRoom();
    std::string changed = code;
    changed[0] =
        changed[0] == RoomCode::kAlphabet[0] ? RoomCode::kAlphabet[1] : RoomCode::kAlphabet[0];
    RelayTestClient joiner(relay.port());
    const std::vector<std::vector<NetValue>> wrong = {
        {NetValue(changed)},                  // one character off
        {NetValue(code.substr(1))},           // too short
        {NetValue(code + "X")},               // too long
        {NetValue(code.substr(0, 7) + "A")},  // outside the alphabet
        {NetValue(12345678)},                 // not text at all
        {NetValue::Null()},
        {},
    };
    for (const auto& data : wrong) {
        ASSERT_TRUE(joiner.Send("room_join", data));
        EXPECT_EQ(joiner.Expect("room_join_answer"), RelayServer::kRefusedUnknownRoom);
    }
    ASSERT_TRUE(joiner.Send(NetEvent("room_join", std::nullopt)));
    EXPECT_EQ(joiner.Expect("room_join_answer"), RelayServer::kRefusedUnknownRoom);
    EXPECT_EQ(relay.log().Count({"event=join_refused", "reason=unknown_room"}), wrong.size() + 1);
    // None of it reached the creator, and the right code still works.
    EXPECT_EQ(joiner.Join(code), RelayServer::kJoined);
    EXPECT_EQ(creator.Expect("room_player_joined"), "2");
}

TEST(RelayServerTest, FailedJoinsAreLimitedPerConnection) {
    RunningRelay relay(JoinBudgets(3, 100));
    RelayTestClient creator(relay.port());
    const std::string code = creator.RequestRoom();
    RelayTestClient guesser(relay.port());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(guesser.Join("CCCCCCCC"), RelayServer::kRefusedUnknownRoom) << i;
    // Over budget, even the right code is refused, so guessing on gives nothing away.
    EXPECT_EQ(guesser.Join(code), RelayServer::kRefusedTooManyAttempts);
    EXPECT_EQ(guesser.Join("CCCCCCCC"), RelayServer::kRefusedTooManyAttempts);
    EXPECT_TRUE(relay.log().WaitFor({"event=join_refused", "reason=too_many_attempts"}, 2));
    // Another connection has its own budget.
    RelayTestClient honest(relay.port());
    EXPECT_EQ(honest.Join(code), RelayServer::kJoined);
}

TEST(RelayServerTest, FailedJoinsAreLimitedPerSourceAddress) {
    RunningRelay relay(JoinBudgets(100, 4));
    RelayTestClient creator(relay.port());
    const std::string code = creator.RequestRoom();
    // Reconnecting does not buy a new budget.
    for (int connection = 0; connection < 2; ++connection) {
        RelayTestClient guesser(relay.port());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(guesser.Join("CCCCCCCC"), RelayServer::kRefusedUnknownRoom);
    }
    RelayTestClient next(relay.port());
    EXPECT_EQ(next.Join(code), RelayServer::kRefusedTooManyAttempts);
}

TEST(RelayServerTest, AFullRoomAndASecondJoinAreRefused) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    RelayTestClient third(relay.port());
    EXPECT_EQ(third.Join(room.code), RelayServer::kRefusedRoomFull);
    EXPECT_EQ(room.joiner->Join(room.code), RelayServer::kRefusedAlreadyInRoom);
    RelayTestClient other(relay.port());
    const std::string otherCode = other.RequestRoom();
    EXPECT_EQ(room.joiner->Join(otherCode), RelayServer::kRefusedAlreadyInRoom);
    ExpectRoomWorks(room, 7);
}

TEST(RelayServerTest, EventsWithoutARoomAreDroppedWithALogLine) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    {
        RelayTestClient loner(relay.port());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(loner.Send(Oven(i)));
        ASSERT_TRUE(relay.log().WaitFor({"event=event_dropped", "reason=no_room"}));
    }
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "dropped_events=5"}));
    // One line for the stretch, not one per event.
    EXPECT_EQ(relay.log().Count({"event=event_dropped"}), 1u);
    // Had they gone to a room, they would come before these.
    ExpectRoomWorks(room, 9);
}

// The events whose argument kinds the game fixes, each with another kind, and what the sender
// hears: [the name, the reason]. Whoever sends them, they go no further.
struct WrongKinds {
    const char* label;
    bool fromCreator;
    NetEvent event;
    const char* reason;
};

const std::vector<WrongKinds>& WrongKindCases() {
    static const std::vector<WrongKinds> cases = {
        {"a float temperature", false,
         NetEvent("event_set_temperature_oven", std::vector<NetValue>{NetValue(3.5f)}),
         "data[0] must be Int32, not Single"},
        {"a text stage", false,
         NetEvent("event_set_gameprogress", std::vector<NetValue>{NetValue("2")}),
         "data[0] must be Int32, not String"},
        {"an elevator without data", false, NetEvent("event_set_elevator_state", std::nullopt),
         "data[0] must be Int32, and there is no data"},
        {"an integer brightness", false,
         NetEvent("event_light_value", std::vector<NetValue>{NetValue(1)}),
         "data[0] must be Single, not Int32"},
        {"a float rating from the headset", true,
         NetEvent("submit_rating", std::vector<NetValue>{NetValue(1.0f)}),
         "data[0] must be Int32, not Single"},
        {"an empty call answer from the headset", true,
         NetEvent("event_answer_call", std::vector<NetValue>{}),
         "data[0] must be Int32, and data is empty"},
    };
    return cases;
}

TEST(RelayServerTest, AnEventOfTheWrongKindsIsRefusedToItsSenderAndNeverPassedOn) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    for (const WrongKinds& k : WrongKindCases()) {
        SCOPED_TRACE(k.label);
        RelayTestClient& sender = k.fromCreator ? *room.creator : *room.joiner;
        RelayTestClient& other = k.fromCreator ? *room.joiner : *room.creator;
        ASSERT_TRUE(sender.Send(k.event));
        EXPECT_EQ(sender.Receive(),
                  NetEvent("event_refused", std::vector<NetValue>{NetValue(*k.event.eventName),
                                                                  NetValue(k.reason)}));
        // Had it been passed on, it would come before this one.
        ASSERT_TRUE(sender.Send(Oven(7)));
        EXPECT_EQ(other.Receive(), Oven(7));
    }
    // What the kitchen reads, and more than it reads, still passes.
    const NetEvent extra("event_set_gameprogress",
                         std::vector<NetValue>{NetValue(2), NetValue("more"), NetValue()});
    ASSERT_TRUE(room.joiner->Send(extra));
    EXPECT_EQ(room.creator->Receive(), extra);
    // One line per connection that was refused; the counts go into the disconnect lines.
    EXPECT_EQ(relay.log().Count({"event=event_refused", "reason=wrong_kinds"}), 2u);
    room.joiner->Close();
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "refused_events=4"}));
    for (const std::string& line : relay.log().Lines())
        EXPECT_EQ(line.find("event_set_"), std::string::npos) << line;
}

// A headset and a member with a small window in one room, and more of the headset's events queued
// for the member than the sockets' buffers hold; once made, the relay has handled all of them.
struct BackloggedRoom {
    static constexpr int kBacklog = 200;

    static RelayOptions WithRoomForTheBacklog(RelayOptions options) {
        options.maxQueuedBytes = std::size_t{32} * 1024 * 1024;
        return options;
    }

    explicit BackloggedRoom(RelayOptions options = {})
        : relay(WithRoomForTheBacklog(std::move(options))),
          headset(relay.port()),
          code(headset.RequestRoom()),
          member(relay.port(), 4096) {
        EXPECT_EQ(member.Join(code), RelayServer::kJoined);
        EXPECT_EQ(headset.Expect("room_player_joined"), "2");
        const auto big = protocol::EncodeFrame(
            NetEvent("message", std::vector<NetValue>{NetValue(std::string(60000, 's'))}));
        for (int i = 0; i < kBacklog; ++i) EXPECT_TRUE(headset.SendBytes(big));
        // Answered once the relay has handled every frame before it.
        EXPECT_EQ(headset.RequestRoom(), code);
    }

    RunningRelay relay;
    RelayTestClient headset;
    std::string code;
    RelayTestClient member;
};

TEST(RelayServerTest, ARefusalStillReachesASenderThatHasEndedItsSide) {
    // galley-remote sends its commands, ends its side and reads until the relay closes. Here
    // the headset's events are still queued for it then, so the refusal waits behind them.
    BackloggedRoom room;
    ASSERT_TRUE(room.member.Send(
        NetEvent("event_set_temperature_oven", std::vector<NetValue>{NetValue(3.5f)})));
    room.member.ShutdownSending();
    auto received = room.member.Receive();
    int messages = 0;
    for (; received && received->eventName == "message"; received = room.member.Receive())
        ++messages;
    EXPECT_EQ(messages, BackloggedRoom::kBacklog);
    EXPECT_EQ(received,
              NetEvent("event_refused",
                       std::vector<NetValue>{NetValue("event_set_temperature_oven"),
                                             NetValue("data[0] must be Int32, not Single")}));
    EXPECT_TRUE(room.member.WaitClosed());
    EXPECT_TRUE(
        room.relay.log().WaitFor({"event=disconnected", "reason=peer_closed", "refused_events=1"}));
    EXPECT_EQ(room.headset.Expect("room_player_left"), "1");
}

TEST(RelayServerTest, APeerThatEndsItsSideAndStopsReadingIsClosedAtTheFrameDeadline) {
    RelayOptions options;
    options.frameDeadline = RelayOptions::Seconds(0.2);
    BackloggedRoom room(options);
    room.member.ShutdownSending();  // and never reads
    EXPECT_EQ(room.headset.Expect(RelayServer::kPlayerLeftEvent), "1");
    EXPECT_TRUE(room.relay.log().WaitFor({"event=disconnected", "reason=peer_closed"}));
}

TEST(RelayServerTest, AJoinerLeavingIsAnnouncedAndTheRoomStays) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    room.joiner.reset();
    EXPECT_EQ(room.creator->Expect(RelayServer::kPlayerLeftEvent), "1");
    EXPECT_TRUE(relay.log().WaitFor({"event=room_left", "members=1"}));
    // The code still joins; the headset hears of the newcomer as of the first.
    RelayTestClient again(relay.port());
    EXPECT_EQ(again.Join(room.code), RelayServer::kJoined);
    EXPECT_EQ(room.creator->Expect("room_player_joined"), "2");
}

TEST(RelayServerTest, TheCreatorLeavingEndsTheRoomAndTellsTheOthers) {
    RelayOptions options;
    options.roomSize = 3;
    RunningRelay relay(options);
    Room room = MakeRoom(relay);
    RelayTestClient third(relay.port());
    EXPECT_EQ(third.Join(room.code), RelayServer::kJoined);
    EXPECT_EQ(room.creator->Expect("room_player_joined"), "3");
    EXPECT_EQ(room.joiner->Expect("room_player_joined"), "3");
    room.creator.reset();
    for (RelayTestClient* other : {room.joiner.get(), &third}) {
        EXPECT_EQ(other->Expect(RelayServer::kPlayerLeftEvent), "2");
        EXPECT_EQ(other->Expect(RelayServer::kRoomClosedEvent), "creator_left");
    }
    EXPECT_TRUE(relay.log().WaitFor({"event=room_closed", "reason=creator_left"}));
    // The room is gone: its code joins nothing, and the two are in no room together.
    RelayTestClient late(relay.port());
    EXPECT_EQ(late.Join(room.code), RelayServer::kRefusedUnknownRoom);
    ASSERT_TRUE(room.joiner->Send(Oven(1)));
    EXPECT_TRUE(relay.log().WaitFor({"event=event_dropped", "reason=no_room"}));
    // They stay connected and may make a room of their own.
    const std::string fresh = room.joiner->RequestRoom();
    EXPECT_EQ(third.Join(fresh), RelayServer::kJoined);
    EXPECT_EQ(room.joiner->Expect("room_player_joined"), "2");
}

TEST(RelayServerTest, ABrokenFrameClosesItsConnectionOnlyAndIsNeverPassedOn) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    auto notAnEvent = protocol::EncodeEvent(Oven(1));
    const std::string className = "NetworkingData.NetEvent";
    const auto at =
        std::search(notAnEvent.begin(), notAnEvent.end(), className.begin(), className.end());
    ASSERT_NE(at, notAnEvent.end());
    *(at + 15) = 'X';  // NetworkingData.XetEvent
    auto cutOff = protocol::EncodeEvent(Oven(1));
    cutOff.pop_back();
    const std::vector<Case> cases = {
        {"garbage payload", Framed({0xDE, 0xAD, 0xBE, 0xEF}), "reason=malformed_frame"},
        {"empty payload", Framed({}), "reason=malformed_frame"},
        {"another class", Framed(notAnEvent), "reason=malformed_frame"},
        {"cut-off payload", Framed(cutOff), "reason=malformed_frame"},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, "reason=bad_frame_length"},
        {"length past the maximum", {0x01, 0x00, 0x01, 0x00}, "reason=bad_frame_length"},
    };
    RunningRelay relay;
    Room bystanders = MakeRoom(relay);
    int tag = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Room room = MakeRoom(relay);
        ASSERT_TRUE(room.joiner->SendBytes(c.bytes));
        EXPECT_TRUE(room.joiner->WaitClosed());
        // The partner hears of the departure, and nothing of the frame.
        EXPECT_EQ(room.creator->Expect(RelayServer::kPlayerLeftEvent), "1");
        EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", c.reason}));
        ExpectRoomWorks(bystanders, ++tag);
    }
}

TEST(RelayServerTest, AFloodFromOneClientLeavesOtherRoomsWorking) {
    RunningRelay relay;
    Room flooded = MakeRoom(relay);
    Room quiet = MakeRoom(relay);
    RelayTestClient loner(relay.port());
    std::atomic<bool> stop{false};
    // The flooding room's reader keeps up, so nobody is dropped; the relay is just busy.
    std::thread drain([&] {
        while (flooded.joiner->ReceiveFrame()) {
        }
    });
    const auto big = protocol::EncodeFrame(
        NetEvent("message", std::vector<NetValue>{NetValue(std::string(4000, 'f'))}));
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < 16; ++i) burst.insert(burst.end(), big.begin(), big.end());
    std::thread flood([&] {
        while (!stop && flooded.creator->SendBytes(burst)) {
        }
    });
    std::thread roomless([&] {
        while (!stop && loner.SendBytes(burst)) {
        }
    });
    for (int i = 1; i <= 200; ++i) ExpectRoomWorks(quiet, i);
    stop = true;
    flood.join();
    roomless.join();
    flooded.joiner->Shutdown();
    drain.join();
}

TEST(RelayServerTest, ASlowReaderIsDroppedAloneAndNobodyWaitsForIt) {
    RelayOptions options;
    options.maxFrameBytes = std::size_t{64} * 1024;
    options.maxQueuedBytes = std::size_t{128} * 1024;
    RunningRelay relay(options);
    Room other = MakeRoom(relay);
    RelayTestClient headset(relay.port());
    const std::string code = headset.RequestRoom();
    // Never reads, with a small window, so the relay's queue for it fills.
    RelayTestClient stalled(relay.port(), 4096);
    ASSERT_EQ(stalled.Join(code), RelayServer::kJoined);
    EXPECT_EQ(headset.Expect("room_player_joined"), "2");

    const auto big = protocol::EncodeFrame(
        NetEvent("message", std::vector<NetValue>{NetValue(std::string(60000, 's'))}));
    std::thread reader([&] { EXPECT_EQ(headset.Expect(RelayServer::kPlayerLeftEvent), "1"); });
    // Bounded so that a relay that never drops fails rather than floods forever; the sender is
    // never blocked for long, since the relay keeps reading it.
    std::size_t sent = 0;
    while (relay.log().Count({"reason=slow_reader"}) == 0 && sent < (std::size_t{1} << 30)) {
        ASSERT_TRUE(headset.SendBytes(big));
        sent += big.size();
    }
    reader.join();
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=slow_reader"}));
    EXPECT_EQ(relay.log().Count({"reason=slow_reader"}), 1u);
    // The sender is still there and its room takes a new member; the other room never noticed.
    RelayTestClient replacement(relay.port());
    EXPECT_EQ(replacement.Join(code), RelayServer::kJoined);
    // Frames of the flood still on their way to the relay reach the newcomer first, as many as the
    // relay had not read yet when it dropped the stalled member: the newcomer reads them as they
    // come, as a member that keeps up does (one that waited would be a slow reader itself).
    std::optional<NetEvent> received;
    std::thread newcomer([&] {
        received = replacement.Receive();
        while (received && received->eventName == "message") received = replacement.Receive();
    });
    EXPECT_EQ(headset.Expect("room_player_joined"), "2");
    EXPECT_TRUE(headset.Send(Oven(42)));
    newcomer.join();
    EXPECT_EQ(received, Oven(42));
    ExpectRoomWorks(other, 3);
}

TEST(RelayServerTest, AConnectionWithoutARoomIsClosedAtTheRoomDeadline) {
    RelayOptions options;
    options.roomDeadline = RelayOptions::Seconds(0.05);
    RunningRelay relay(options);
    RelayTestClient idle(relay.port());
    EXPECT_TRUE(idle.WaitClosed());
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=room_deadline"}));
}

TEST(RelayServerTest, AFrameThatStallsHalfWayIsClosedAtTheFrameDeadline) {
    RelayOptions options;
    options.frameDeadline = RelayOptions::Seconds(0.05);
    RunningRelay relay(options);
    Room room = MakeRoom(relay);
    const auto frame = protocol::EncodeFrame(Oven(5));
    ASSERT_TRUE(room.joiner->SendBytes(std::span(frame).first(frame.size() / 2)));
    EXPECT_TRUE(room.joiner->WaitClosed());
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=frame_deadline"}));
    EXPECT_EQ(room.creator->Expect(RelayServer::kPlayerLeftEvent), "1");
}

TEST(RelayServerTest, AQuietMemberIsNeverDroppedForBeingQuiet) {
    RelayOptions options;
    options.roomDeadline = RelayOptions::Seconds(0.5);
    options.frameDeadline = RelayOptions::Seconds(0.05);
    RunningRelay relay(options);
    Room room = MakeRoom(relay);
    // Longer than both deadlines of silence: only roomless connections and stalled frames have
    // deadlines, and TCP keep-alive, not silence, finds dead peers.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ExpectRoomWorks(room, 11);
    EXPECT_EQ(relay.log().Count({"event=disconnected"}), 0u);
}

TEST(RelayServerTest, ConnectionsPerSourceAddressAreBounded) {
    RelayOptions options;
    options.maxConnectionsPerAddress = 2;
    RunningRelay relay(options);
    Room room = MakeRoom(relay);
    RelayTestClient extra(relay.port());
    EXPECT_TRUE(extra.WaitClosed());
    EXPECT_TRUE(relay.log().WaitFor({"event=refused", "reason=too_many_connections"}));
    ExpectRoomWorks(room, 13);
    // A place freed is a place taken.
    room.joiner.reset();
    EXPECT_EQ(room.creator->Expect(RelayServer::kPlayerLeftEvent), "1");
    RelayTestClient next(relay.port());
    EXPECT_EQ(next.Join(room.code), RelayServer::kJoined);
}

TEST(RelayServerTest, TheLogNamesNoRoomCodeAndNoEventContent) {
    RunningRelay relay;
    Room room = MakeRoom(relay);
    const std::string secret = "contents-that-must-not-be-logged";
    ExpectRoomWorks(room, 17);
    ASSERT_TRUE(room.creator->Send("message", {NetValue(secret)}));
    EXPECT_EQ(room.joiner->Expect("message"), secret);
    room.joiner->Send("room_join", {NetValue(secret)});
    room.joiner->Expect("room_join_answer");
    room.creator.reset();
    EXPECT_TRUE(relay.log().WaitFor({"event=room_closed"}));
    for (const auto& line : relay.log().Lines()) {
        EXPECT_EQ(line.find(room.code), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("event_set_temperature_oven"), std::string::npos) << line;
    }
}

TEST(RelayServerTest, StoppingClosesEveryConnection) {
    auto relay = std::make_unique<RunningRelay>();
    Room room = MakeRoom(*relay);
    RelayTestClient loner(relay->port());
    relay.reset();  // returns only once the relay's io_context has run out of work
    EXPECT_TRUE(room.creator->WaitClosed());
    EXPECT_TRUE(room.joiner->WaitClosed());
    EXPECT_TRUE(loner.WaitClosed());
}

}  // namespace
}  // namespace relay
