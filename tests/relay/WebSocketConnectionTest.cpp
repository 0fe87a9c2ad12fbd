/*
 * Runs a real relay and connects to it both as a TCP headset and as a WebSocket browser, to check
 * that the two share a room on equal terms and that a misbehaving browser loses its own connection
 * without disturbing others. Most tests build a MixedRoom, in which the headset creates the room
 * and the browser joins by code, then provoke one condition and look at three places: what the
 * browser receives, what the headset receives, and what the relay logs. Clients read events
 * strictly in order, so a notice left unread would be taken for the next expected event.
 * ExpectRoomWorks relies on this to show that nothing stray was delivered.
 */
#include "apps/relay/WebSocketConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/relay/RelayServer.h"
#include "protocol/EventCodec.h"
#include "protocol/EventJson.h"
#include "tests/relay/support/RelayTestClient.h"
#include "tests/relay/support/RunningRelay.h"
#include "tests/relay/support/WebTestClient.h"

namespace relay {
namespace {

namespace websocket = boost::beast::websocket;
using protocol::NetEvent;
using protocol::NetValue;
using relay_test::Oven;
using relay_test::RelayTestClient;
using relay_test::RunningRelay;
using relay_test::WebSocketTestClient;

// Takes the options by value, so a test can pass prepared ones or start from the defaults and
// adjust the returned copy.
RelayOptions WithWeb(RelayOptions options = {}) {
    options.web = true;
    return options;
}

std::string OvenJson(int value) {
    return protocol::EventToJson(Oven(value));
}

// A headset on the game's TCP side and a browser in its room.
struct MixedRoom {
    // MakeMixedRoom fills these members by position, and a braced list is evaluated left to right,
    // so the headset connects before the browser. Reordering the members would break that
    // initialisation.
    std::unique_ptr<RelayTestClient> headset;
    std::unique_ptr<WebSocketTestClient> browser;
    std::string code;
};

// The buffer size goes to the browser alone; the headset keeps its default. The checks are EXPECT
// and not ASSERT because gtest's fatal assertions need a void function, so a failed setup still
// returns a room and the test runs on.
MixedRoom MakeMixedRoom(RunningRelay& relay, int receiveBufferBytes = 0) {
    MixedRoom room{std::make_unique<RelayTestClient>(relay.port()),
                   std::make_unique<WebSocketTestClient>(relay.webPort(), receiveBufferBytes),
                   {}};
    EXPECT_TRUE(room.browser->handshaken());
    room.code = room.headset->RequestRoom();
    EXPECT_EQ(room.browser->Join(room.code), RelayServer::kJoined);
    // Takes the join notice off the headset's stream. Left there, it would be the first thing a
    // later Receive returned in place of the event under test.
    EXPECT_EQ(room.headset->Expect("room_player_joined"), "2");
    return room;
}

// One event each way, arriving as sent.
void ExpectRoomWorks(MixedRoom& room, int tag) {
    // A failed ASSERT here leaves this helper only; the calling test carries on.
    ASSERT_TRUE(room.browser->SendText(OvenJson(tag)));
    EXPECT_EQ(room.headset->Receive(), Oven(tag));
    // The negated value tells the two directions apart: with tag 11 the headset must get 11 and
    // the browser -11. A tag of 0 would lose that distinction.
    ASSERT_TRUE(room.headset->Send(Oven(-tag)));
    EXPECT_EQ(room.browser->Receive(), OvenJson(-tag));
}

TEST(WebSocketMember, IsARoomMemberLikeAnyOther) {
    RunningRelay relay(WithWeb());
    MixedRoom room = MakeMixedRoom(relay);
    // The browser's events reach the headset as the game's own frames, byte for byte what its
    // codec writes; the headset's reach the browser in the JSON form galley-net prints.
    const std::vector<std::pair<std::string, NetEvent>> fromBrowser = {
        {R"({"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200}]})",
         Oven(200)},
        {R"({"eventName":"event_set_elevator_state","data":[{"type":"Int32","value":2}]})",
         NetEvent("event_set_elevator_state", std::vector<NetValue>{NetValue(2)})},
        {R"({"eventName":"event_refill_recipe","data":[]})",
         NetEvent("event_refill_recipe", std::vector<NetValue>{})},
        {R"({"eventName":"event_light_value","data":[{"type":"Single","value":0.25}]})",
         NetEvent("event_light_value", std::vector<NetValue>{NetValue(0.25f)})},
    };
    for (const auto& [json, event] : fromBrowser) {
        ASSERT_TRUE(room.browser->SendText(json));
        // Compares the raw frame, length prefix included, and not a decoded event, so a different
        // encoding of the same values would fail.
        EXPECT_EQ(room.headset->ReceiveFrame(), protocol::EncodeFrame(event)) << json;
    }
    ASSERT_TRUE(room.headset->Send("submit_rating", {NetValue(1)}));
    EXPECT_EQ(room.browser->Receive(),
              R"({"eventName":"submit_rating","data":[{"type":"Int32","value":1}]})");
    ASSERT_TRUE(room.headset->Send("event_set_gameprogress", {NetValue(3)}));
    EXPECT_EQ(room.browser->Receive(),
              R"({"eventName":"event_set_gameprogress","data":[{"type":"Int32","value":3}]})");
    // The headset leaving ends the room for the browser as for any member.
    room.headset->Close();
    // The value is the number of members remaining: it is 1 here with the headset gone, and also 1
    // in the tests where the browser goes. Expect reads the very next event, so the departure has
    // to arrive before the closing of the room.
    EXPECT_EQ(room.browser->Expect(RelayServer::kPlayerLeftEvent), "1");
    EXPECT_EQ(room.browser->Expect(RelayServer::kRoomClosedEvent), "creator_left");
}

TEST(WebSocketMember, AnEventOfTheWrongKindsIsRefusedToTheBrowserAndNeverPassedOn) {
    RunningRelay relay(WithWeb());
    MixedRoom room = MakeMixedRoom(relay);
    // These messages are well-formed JSON of known kinds, so they are answered with event_refused
    // and the connection stays open, unlike malformed ones, which close it. The declared type
    // decides, not the value: a Double of 1 is refused where an Int32 is due, though 1 is a whole
    // number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"eventName":"event_set_temperature_oven","data":[{"type":"Single","value":3.5}]})",
         R"({"eventName":"event_refused","data":[{"type":"String","value":"event_set_temperature_oven"},{"type":"String","value":"data[0] must be Int32, not Single"}]})"},
        {R"({"eventName":"event_light_value","data":[{"type":"Int32","value":1}]})",
         R"({"eventName":"event_refused","data":[{"type":"String","value":"event_light_value"},{"type":"String","value":"data[0] must be Single, not Int32"}]})"},
        {R"({"eventName":"event_set_gameprogress","data":[]})",
         R"({"eventName":"event_refused","data":[{"type":"String","value":"event_set_gameprogress"},{"type":"String","value":"data[0] must be Int32, and data is empty"}]})"},
        {R"({"eventName":"event_set_elevator_state","data":[{"type":"Double","value":1}]})",
         R"({"eventName":"event_refused","data":[{"type":"String","value":"event_set_elevator_state"},{"type":"String","value":"data[0] must be Int32, not Double"}]})"},
    };
    for (const auto& [sent, answer] : cases) {
        SCOPED_TRACE(sent);
        ASSERT_TRUE(room.browser->SendText(sent));
        EXPECT_EQ(room.browser->Receive(), answer);
    }
    // Nothing of it reached the headset: the next event it gets is this one. The browser is
    // still in the room.
    ExpectRoomWorks(room, 11);
    // Four refusals to this one browser leave a single log line.
    EXPECT_EQ(relay.log().Count({"event=event_refused", "reason=wrong_kinds"}), 1u);
}

TEST(WebSocketMember, WrongCodesAreRefusedAndBudgetedLikeTcpJoins) {
    RelayOptions options = WithWeb();
    // The two wrong codes below use up this budget, so the third attempt is refused although its
    // code belongs to an open room.
    options.joinFailuresPerConnection = 2;
    RunningRelay relay(options);
    RelayTestClient headset(relay.port());
    const std::string code = headset.RequestRoom();
    WebSocketTestClient browser(relay.webPort());
    EXPECT_EQ(browser.Join("VVVVVVVV"), RelayServer::kRefusedUnknownRoom);
    EXPECT_EQ(browser.Join("WWWWWWWW"), RelayServer::kRefusedUnknownRoom);
    EXPECT_EQ(browser.Join(code), RelayServer::kRefusedTooManyAttempts);
}

TEST(WebSocketMember, AHostileMessageClosesItsWebSocketAloneWithTheReason) {
    struct Case {
        const char* what;
        std::string message;
        bool binary;
        websocket::close_code code;
        const char* reason;  // a part of the close frame's reason
        const char* logged;
    };
    // The limits are small so that short messages can cross them.
    RelayOptions options = WithWeb();
    options.maxFrameBytes = 512;
    options.maxQueuedBytes = 4096;
    // Byte positions count from zero: "{oven" fails at byte 1, just after the brace, and the
    // cut-off text is 25 bytes long, so its end is byte 25. The two size cases are caught at
    // different points. The padded one passes 512 bytes as text, while the 420-letter name makes
    // only 446 bytes of JSON and is refused for the size of its encoded payload.
    const std::vector<Case> cases = {
        {"not JSON", "{oven: 200}", false, websocket::close_code::bad_payload,
         "malformed_json: at byte 1: expected '\"'", "reason=malformed_json"},
        {"cut off", R"({"eventName":"e","data":[)", false, websocket::close_code::bad_payload,
         "malformed_json: at byte 25: unexpected end", "reason=malformed_json"},
        {"a string for an Int32",
         R"({"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":"200"}]})",
         false, websocket::close_code::bad_payload, "data[0]: value does not fit Int32",
         "reason=malformed_json"},
        {"a fraction for an Int32",
         R"({"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200.5}]})",
         false, websocket::close_code::bad_payload, "data[0]: value does not fit Int32",
         "reason=malformed_json"},
        {"an unknown kind", R"({"eventName":"e","data":[{"type":"Object","value":1}]})", false,
         websocket::close_code::bad_payload, "data[0]: unsupported type", "reason=malformed_json"},
        {"an unknown member", R"({"eventName":"e","data":[],"room":"X"})", false,
         websocket::close_code::bad_payload, "unknown member", "reason=malformed_json"},
        {"binary", std::string(protocol::EncodeFrame(Oven(1)).size(), 'b'), true,
         websocket::close_code::unknown_data, "binary_message", "reason=binary_message"},
        {"longer than the limit", std::string(600, ' ') + OvenJson(1), false,
         websocket::close_code::too_big, "", "reason=message_too_large"},
        // Short JSON whose MS-NRBF payload would pass the limit the headset's side is held to.
        {"a payload past the limit",
         R"({"eventName":")" + std::string(420, 'n') + R"(","data":[]})", false,
         websocket::close_code::too_big, "message_too_large: at most 512 bytes",
         "reason=message_too_large"},
    };
    RunningRelay relay(options);
    // This room is set up once and outlives every case, whereas each case gets a fresh room
    // because its message costs the browser its connection.
    MixedRoom bystanders = MakeMixedRoom(relay);
    int tag = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MixedRoom room = MakeMixedRoom(relay);
        ASSERT_TRUE(c.binary ? room.browser->SendBinary(c.message)
                             : room.browser->SendText(c.message));
        const websocket::close_reason closed = room.browser->WaitClosed();
        EXPECT_EQ(closed.code, c.code);
        EXPECT_NE(std::string(closed.reason.c_str()).find(c.reason), std::string::npos)
            << closed.reason.c_str();
        // A WebSocket control frame carries at most 125 bytes, of which the close code takes two,
        // leaving 123 for the reason.
        EXPECT_LE(closed.reason.size(), 123u);
        // The headset hears the departure and nothing of the message.
        EXPECT_EQ(room.headset->Expect(RelayServer::kPlayerLeftEvent), "1");
        // Waits instead of counting at once, because the line is written on the relay's thread and
        // may come after the client has seen the close.
        EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", c.logged}));
        // The tag grows with each case, so an event left over from an earlier round could not pass
        // for the current one.
        ExpectRoomWorks(bystanders, ++tag);
    }
}

TEST(WebSocketMember, AFloodFromABrowserLeavesOtherRoomsWorking) {
    RunningRelay relay(WithWeb());
    MixedRoom flooded = MakeMixedRoom(relay);
    MixedRoom quiet = MakeMixedRoom(relay);
    std::atomic<bool> stop{false};
    // Keeps the flooded headset reading, so the relay's queue for it drains while the flood runs.
    // The loop ends when ReceiveFrame returns nothing, which the shutdown below brings about.
    std::thread drain([&] {
        while (flooded.headset->ReceiveFrame()) {
        }
    });
    const std::string big = protocol::EventToJson(
        NetEvent("message", std::vector<NetValue>{NetValue(std::string(4000, 'f'))}));
    std::thread flood([&] {
        // Also ends if a send fails, so the thread does not spin on a closed connection.
        while (!stop && flooded.browser->SendText(big)) {
        }
    });
    for (int i = 1; i <= 200; ++i) ExpectRoomWorks(quiet, i);
    stop = true;
    // The order matters: the flood is joined while the headset still reads, then Shutdown wakes
    // the drain thread, which may be blocked in a read, and only then is that thread joined.
    // Shutdown keeps the descriptor, which Close would give up under the reading thread.
    flood.join();
    flooded.headset->Shutdown();
    drain.join();
    // The flood consists of valid events, so a malformed_json line would mean that the relay had
    // misread a message under load.
    EXPECT_EQ(relay.log().Count({"reason=malformed_json"}), 0u);
}

TEST(WebSocketMember, ABrowserThatDoesNotReadIsDroppedAloneAsASlowReader) {
    RelayOptions options = WithWeb();
    // Three of the messages below, at over 60,000 bytes each, exceed this limit of 131,072 bytes;
    // two do not. More than three have to be sent, because socket buffers take some before the
    // relay's queue starts to grow.
    options.maxQueuedBytes = std::size_t{128} * 1024;
    RunningRelay relay(options);
    MixedRoom other = MakeMixedRoom(relay);
    // Never reads, with a small window, so the relay's queue for it fills.
    MixedRoom stalled = MakeMixedRoom(relay, 4096);
    const auto big = protocol::EncodeFrame(
        NetEvent("message", std::vector<NetValue>{NetValue(std::string(60000, 's'))}));
    // Waits for the departure notice on a second thread while this one keeps sending. The two
    // share the headset's socket, but one only reads and the other only writes.
    std::thread reader(
        [&] { EXPECT_EQ(stalled.headset->Expect(RelayServer::kPlayerLeftEvent), "1"); });
    std::size_t sent = 0;
    // How much the system's buffers absorb is not known in advance, so sending goes on until the
    // log reports the drop. The cap of 1 GiB ends the loop if that never happens, and the log
    // check below then fails.
    while (relay.log().Count({"reason=slow_reader"}) == 0 && sent < (std::size_t{1} << 30)) {
        ASSERT_TRUE(stalled.headset->SendBytes(big));
        sent += big.size();
    }
    reader.join();
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=slow_reader"}));
    // Frames sent after the drop must not report the same browser again.
    EXPECT_EQ(relay.log().Count({"reason=slow_reader"}), 1u);
    ExpectRoomWorks(other, 7);
}

TEST(WebSocketMember, DeadlinesCloseWithTheirReason) {
    RelayOptions options = WithWeb();
    // The browser completes its handshake but neither asks for a room nor joins one, so this
    // deadline of 50 ms is the one that runs out.
    options.roomDeadline = RelayOptions::Seconds(0.05);
    RunningRelay relay(options);
    WebSocketTestClient idle(relay.webPort());
    ASSERT_TRUE(idle.handshaken());
    const websocket::close_reason closed = idle.WaitClosed();
    EXPECT_EQ(closed.code, websocket::close_code::policy_error);
    EXPECT_NE(std::string(closed.reason.c_str()).find("room_deadline"), std::string::npos);
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=room_deadline"}));
}

TEST(WebSocketMember, AMessageThatStallsHalfWayIsClosedAtTheFrameDeadline) {
    RelayOptions options = WithWeb();
    // The joining messages in MakeMixedRoom fall under this deadline too, but they are sent whole.
    // Being in a room already, the browser is past the room deadline when it stalls.
    options.frameDeadline = RelayOptions::Seconds(0.05);
    RunningRelay relay(options);
    MixedRoom room = MakeMixedRoom(relay);
    // The first of two fragments: a message begun and never finished.
    const std::string json = OvenJson(5);
    // The first byte is the text opcode with the FIN bit clear, which announces further fragments.
    // The second holds the mask bit, required of clients, and a payload length of 10; four bytes
    // of mask key follow. The length has to agree with the ten bytes of JSON appended below, or
    // the frame itself would be incomplete.
    const std::uint8_t header[] = {0x01, static_cast<std::uint8_t>(0x80 | 10), 0, 0, 0, 0};
    std::vector<std::uint8_t> fragment(std::begin(header), std::end(header));
    fragment.insert(fragment.end(), json.begin(), json.begin() + 10);
    // Written straight to the socket, past the client's own framing, since SendText sends a
    // complete message.
    boost::asio::write(room.browser->socket(), boost::asio::buffer(fragment));
    EXPECT_TRUE(relay.log().WaitFor({"event=disconnected", "reason=frame_deadline"}));
    EXPECT_EQ(room.headset->Expect(RelayServer::kPlayerLeftEvent), "1");
}

TEST(WebSocketMember, ConnectionsPerSourceAddressAreBounded) {
    RelayOptions options = WithWeb();
    // All clients here connect from the loopback address, so they draw on the same allowance.
    options.maxConnectionsPerAddress = 2;
    RunningRelay relay(options);
    WebSocketTestClient first(relay.webPort());
    WebSocketTestClient second(relay.webPort());
    ASSERT_TRUE(first.handshaken());
    ASSERT_TRUE(second.handshaken());
    // Two members from this address already: the page's port refuses a third connection.
    WebSocketTestClient third(relay.webPort());
    // The refusal comes before the WebSocket is established, so the client sees a failed handshake
    // and not a close frame.
    EXPECT_FALSE(third.handshaken());
    EXPECT_TRUE(relay.log().WaitFor({"event=refused", "reason=too_many_connections"}));
}

TEST(WebSocketMember, StoppingTheRelaySaysSoToEveryBrowser) {
    // Held by pointer so that the relay can be destroyed in the middle of the test while the
    // room's clients live on.
    auto relay = std::make_unique<RunningRelay>(WithWeb());
    MixedRoom room = MakeMixedRoom(*relay);
    // Destroying the relay on another thread leaves this one free to read the close frame while
    // the shutdown is under way. The join comes before the checks, so the relay is gone by the
    // time they run.
    std::thread stopper([&] { relay.reset(); });
    const websocket::close_reason closed = room.browser->WaitClosed();
    stopper.join();
    EXPECT_EQ(closed.code, websocket::close_code::going_away);
    EXPECT_NE(std::string(closed.reason.c_str()).find("stopping"), std::string::npos);
}

}  // namespace
}  // namespace relay
