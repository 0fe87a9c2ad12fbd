/*
 * Runs the lobby and kitchen scenes against peers on the loopback address and follows the life of
 * the connection: made while the lobby loads, kept across scene loads, closed by a disconnect or
 * by quitting, and lost on a frame that does not decode. The server comes from environment
 * variables or from ServerSetting, and either has to be in place before the scene loads. The
 * results are read from the log, often as exact ordered lines, from the client the engine holds,
 * and from the frames that reach the peer.
 */
#include "game/connection/MainSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/log/LogCapture.h"
#include "game/connection/ServerSetting.h"
#include "game/event_client/Client.h"
#include "tests/support/net/DnsAnswerBuilder.h"
#include "tests/support/net/Eventually.h"
#include "tests/support/net/HeadsetScenes.h"
#include "tests/support/net/LoopbackPeer.h"
#include "tests/support/net/ScopedEnvironment.h"
#include "tests/support/net/ScriptedRelay.h"
#include "tests/support/net/UdpResponder.h"

namespace {

using galley_test::Address;
using galley_test::DnsAnswerBuilder;
using galley_test::Eventually;
using galley_test::EventuallyLogged;
using galley_test::HeadsetScenes;
using galley_test::LinesFrom;
using galley_test::LoopbackPeer;
using galley_test::ScopedEnvironment;
using galley_test::TickUntil;
using Connected = galley_test::ScriptedRelay;
using protocol::NetEvent;
using protocol::NetValue;
using Lines = std::vector<std::string>;

// Reads one frame on the server's side and decodes it, for the tests that hold a LoopbackPeer of
// their own.
NetEvent ReadEvent(LoopbackPeer& peer) {
    return Networking::Client::FromByteArray(peer.ReadFrame());
}

TEST(MainSocket, ConnectsBeforeItsFirstFrameAndStartsTheRoomManager) {
    Connected c;
    // Attached before Start, or the lines logged while the lobby loads would be missed.
    engine::LogCapture log(c.scenes.engine.logSource());
    c.Start();
    // The order is part of the check: the room manager begins only after "Connected", shows its
    // code as "----" and then asks for a room.
    EXPECT_EQ(LinesFrom(log, "MainSocket - Connecting"),
              (Lines{"MainSocket - Connecting",
                     "MainSocket - GALLEY_SERVER is set: connecting without the SRV lookup",
                     "Connected", "NetworkRoomManager - Initializing",
                     "NetworkRoomManager.UpdateRoomCodeUI - RoomCode: ----",
                     "NetworkRoomManager.RequestRoomID - room_request"}));
    const auto client = MainSocket::ClientIn(c.scenes.engine);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->connected);
    EXPECT_EQ(MainSocket::MainSocketIn(c.scenes.engine), c.scenes.mainSocket.get());
    // The log line says that the request was made; this shows that it reached the peer.
    EXPECT_EQ(c.Read(), NetEvent("room_request", std::vector<NetValue>{NetValue(0)}));
    // Kept across loads: out of the lobby into the engine's persistent scene.
    EXPECT_EQ(c.scenes.mainSocket->gameObject().scene().kind(), engine::Scene::Kind::Persistent);
}

TEST(MainSocket, SurvivesSceneLoadsAndHasTheCodeShownAfterEach) {
    Connected c;
    c.Start();
    (void)c.Read();
    c.Send("room_request_answer", std::vector<NetValue>{NetValue("K7Q2")});
    // The answer comes over a socket, so the frame in which it shows is not fixed: frames run
    // until the text is there.
    ASSERT_TRUE(
        TickUntil(c.scenes.engine, [&] { return c.scenes.lobbyRoomCode->text() == "K7Q2"; }));

    // The first load leaves the lobby, the second replaces one kitchen by another.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // A new capture for each load, so that the count of 1 below is per load and not a total.
        engine::LogCapture log(c.scenes.engine.logSource());
        c.scenes.engine.scenes().LoadScene("Kitchen");
        EXPECT_EQ(log.Count("NetworkRoomManager.UpdateRoomCodeUI - RoomCode: K7Q2"), 1);
        EXPECT_EQ(c.scenes.kitchenRoomCode->text(), "");  // shown in a later frame
        c.scenes.engine.Tick(0.02f);
        EXPECT_EQ(c.scenes.kitchenRoomCode->text(), "K7Q2");
        EXPECT_TRUE(c.scenes.mainSocket);
        EXPECT_TRUE(c.scenes.rooms);
        EXPECT_TRUE(MainSocket::ClientIn(c.scenes.engine)->connected);
    }
}

TEST(MainSocket, ASecondOneInALaterSceneRemovesItselfAndLeavesTheConnection) {
    Connected c;
    // Set before the kitchen loads, since that load is what brings in the second MainSocket.
    c.scenes.kitchenHasSecondMainSocket = true;
    c.Start();
    (void)c.Read();
    const auto client = MainSocket::ClientIn(c.scenes.engine);
    engine::LogCapture log(c.scenes.engine.logSource());
    c.scenes.engine.scenes().LoadScene("Kitchen");
    EXPECT_EQ(log.texts(engine::LogType::Warning), Lines{"Second MainSocket detected!"});
    // Taken while the component still exists: after the Tick its Ref is empty and no longer leads
    // to the object. The plain reference stays usable because only the component is removed.
    engine::GameObject& copyObject = c.scenes.secondMainSocket->gameObject();
    c.scenes.engine.Tick(0.02f);
    EXPECT_FALSE(c.scenes.secondMainSocket);  // the component went...
    EXPECT_EQ(copyObject.GetComponent<MainSocket>(), nullptr);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(copyObject));  // ...not its object
    EXPECT_EQ(MainSocket::MainSocketIn(c.scenes.engine), c.scenes.mainSocket.get());
    // The same client, still connected and with no disconnect line: the removal of the copy must
    // not run the teardown that the first MainSocket's end does.
    EXPECT_EQ(MainSocket::ClientIn(c.scenes.engine), client);
    EXPECT_TRUE(client->connected);
    EXPECT_EQ(log.Count("disconnectiong"), 0);
    EXPECT_EQ(log.Count("MainSocket - Connecting"), 0);
}

TEST(MainSocket, GameManagerDisconnectLogsBothLinesTwiceAndTheNextOneConnectsAnew) {
    Connected c;
    c.Start();
    (void)c.Read();
    c.scenes.engine.scenes().LoadScene("Kitchen");
    c.scenes.engine.Tick(0.02f);
    // Kept past the end of its MainSocket, to see that it was closed and to tell the next client
    // from it.
    const auto first = MainSocket::ClientIn(c.scenes.engine);
    engine::LogCapture log(c.scenes.engine.logSource());
    c.scenes.gameManager->Disconnect();
    c.scenes.engine.Tick(0.02f);  // the MainSocket's object goes at the end of the frame
    // Disconnecting a client that is already closed logs its two lines again, so the pair is
    // expected twice.
    EXPECT_EQ(LinesFrom(log, "disconnectiong"),
              (Lines{"disconnectiong", "Disconnected", "disconnectiong", "Disconnected"}));
    EXPECT_FALSE(c.scenes.mainSocket);
    EXPECT_FALSE(c.scenes.rooms);  // it lived on the same object
    EXPECT_FALSE(first->connected);
    EXPECT_TRUE(c.peer.WaitForEndOfStream());
    // Until the next MainSocket starts, components keep the old client, whose sends fail quietly.
    EXPECT_EQ(MainSocket::ClientIn(c.scenes.engine), first);

    LoopbackPeer next;
    // Has to come before the load, which is when the new MainSocket reads the variable and
    // connects.
    ScopedEnvironment nextServer("GALLEY_SERVER", Address(next));
    c.scenes.engine.scenes().LoadScene("Lobby");
    // The load can connect before this call, on the same thread: a listening TCP socket completes
    // connections in its queue, and Accept then takes the waiting one.
    next.Accept();
    const auto second = MainSocket::ClientIn(c.scenes.engine);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->connected);
    EXPECT_EQ(ReadEvent(next), NetEvent("room_request", std::vector<NetValue>{NetValue(0)}));
}

TEST(MainSocket, LoadSceneAndDisconnectClosesAtOnceAndLoadsAfterTheFade) {
    Connected c;
    c.StartInKitchen();
    const auto client = MainSocket::ClientIn(c.scenes.engine);
    // A Ref of its own to the old scene's GameManager, because scenes.gameManager stands for the
    // new one after the load. It turns false when the old one is destroyed.
    const engine::Ref<GameManager> leaving = c.scenes.gameManager;
    engine::LogCapture log(c.scenes.engine.logSource());
    leaving->LoadSceneAndDisconnect("Kitchen");
    // Closed before the first frame of the fade has run.
    EXPECT_FALSE(client->connected);
    c.scenes.engine.Tick(0.02f);  // the MainSocket's object goes at the end of the frame
    EXPECT_EQ(LinesFrom(log, "disconnectiong"),
              (Lines{"disconnectiong", "Disconnected", "disconnectiong", "Disconnected"}));
    EXPECT_FALSE(c.scenes.mainSocket);
    // The kitchen's fade lasts 0.5 s: the old scene stays until it is over.
    c.scenes.engine.RunFor(0.46f, 0.02f);
    // The single frame above and these 0.46 s make 0.48 s, just short of the fade's 0.5 s; the
    // next 0.06 s bring it to 0.54 s, past the end.
    EXPECT_TRUE(leaving);
    c.scenes.engine.RunFor(0.06f, 0.02f);
    EXPECT_FALSE(leaving);
    ASSERT_TRUE(c.scenes.gameManager);
    // The name is the same before and after, as a kitchen replaces a kitchen; it is the old
    // GameManager going away that shows the load took place.
    EXPECT_EQ(c.scenes.engine.scenes().activeScene().name(), "Kitchen");
}

TEST(MainSocket, GameManagerDisconnectWithoutAMainSocketClosesTheClientOnly) {
    // No server at all: the kitchen starts without a connection owner and without a client.
    ScopedEnvironment noServer("GALLEY_SERVER", std::nullopt);
    HeadsetScenes scenes;
    scenes.engine.scenes().LoadScene("Kitchen");
    // Attached after the load, so that only what Disconnect itself logs is counted.
    engine::LogCapture log(scenes.engine.logSource());
    // With neither a MainSocket nor a client there is nothing to close, and the call must get
    // through that without throwing or logging.
    EXPECT_NO_THROW(scenes.gameManager->Disconnect());
    EXPECT_EQ(log.texts(), Lines{});
}

TEST(MainSocket, QuittingDisconnectsTwice) {
    LoopbackPeer peer;
    ScopedEnvironment server("GALLEY_SERVER", Address(peer));
    // On the heap, so that the test can end the engine at a chosen point and still check the peer
    // and the captured lines afterwards.
    auto scenes = std::make_unique<HeadsetScenes>();
    scenes->engine.scenes().LoadScene("Lobby");
    peer.Accept();
    (void)ReadEvent(peer);
    engine::LogCapture log(scenes->engine.logSource());
    scenes.reset();  // the application quits: the quit step, then the destroy step
    EXPECT_EQ(LinesFrom(log, "disconnectiong"),
              (Lines{"disconnectiong", "Disconnected", "disconnectiong", "Disconnected"}));
    EXPECT_TRUE(peer.WaitForEndOfStream());
}

TEST(MainSocket, IsConnectedSaysTrueThenFalse) {
    Connected c;
    c.Start();
    engine::LogCapture log(c.scenes.engine.logSource());
    c.scenes.mainSocket->IsConnected();
    MainSocket::ClientIn(c.scenes.engine)->Disconnect();
    c.scenes.mainSocket->IsConnected();
    // IsConnected gives its answer in the log. The disconnect's two lines between "True" and
    // "False" show that the second answer is about the closed client.
    EXPECT_EQ(log.texts(), (Lines{"True", "disconnectiong", "Disconnected", "False"}));
}

TEST(MainSocket, AFrameThatDoesNotDecodeLosesTheConnectionAndIsConnectedSaysFalse) {
    Connected c;
    c.Start();
    (void)c.Read();
    EXPECT_EQ(MainSocket::ConnectionLostIn(c.scenes.engine), std::nullopt);
    engine::LogCapture log(c.scenes.engine.logSource());
    // Raw bytes instead of an encoded event: they arrive as a frame, but the frame does not
    // decode.
    c.peer.Send(std::vector<std::uint8_t>{0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03});
    // The loss is logged without a frame of the engine being run, so the test only waits for the
    // line.
    ASSERT_TRUE(EventuallyLogged(log, "Client connection lost"));
    const auto lost = MainSocket::ConnectionLostIn(c.scenes.engine);
    ASSERT_TRUE(lost);
    // Only the start of the reason is fixed here; rfind with position 0 succeeds just for a
    // prefix. The rest is printed if the check fails.
    EXPECT_EQ(lost->rfind("a frame does not decode: ", 0), 0u) << *lost;
    c.scenes.mainSocket->IsConnected();
    // The loss once, with its reason, then what IsConnected makes of it.
    EXPECT_EQ(log.texts(),
              (Lines{"Client connection lost, the receive loop ended: " + *lost, "False"}));
    EXPECT_EQ(log.texts(engine::LogType::Warning).size(), 1u);
    // Still there after the frames that follow, which nothing reads any more.
    c.Send("room_request_answer", std::vector<NetValue>{NetValue("LATE")});
    c.scenes.engine.Tick(0.02f);
    EXPECT_EQ(MainSocket::ConnectionLostIn(c.scenes.engine), lost);
    EXPECT_EQ(log.Count("Client connection lost, the receive loop ended: " + *lost), 1);
}

TEST(MainSocket, WithoutAServerTheGameRunsWithoutAClient) {
    struct Case {
        const char* label;
        std::optional<std::string> server;
        std::optional<std::string> domain;
        const char* error;
    };
    // Each row leaves the other variable unset, so the error can only be about the one under test.
    // "bad..domain" has an empty label between its two dots.
    const Case cases[] = {
        {"a malformed GALLEY_SERVER", "127.0.0.1", std::nullopt,
         "MainSocket - no server found: GALLEY_SERVER must be HOST:PORT (PORT 1 to 65535), not "
         "\"127.0.0.1\""},
        {"a malformed domain", std::nullopt, "bad..domain",
         "MainSocket - no server found: GALLEY_SERVER_DOMAIN \"bad..domain\" is not a domain name: "
         "a label is empty"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        // Declared before the scenes, so both variables are restored only after the engine is
        // gone, and anew for each row.
        ScopedEnvironment server("GALLEY_SERVER", k.server);
        ScopedEnvironment domain("GALLEY_SERVER_DOMAIN", k.domain);
        HeadsetScenes scenes;
        engine::LogCapture log(scenes.engine.logSource());
        scenes.engine.scenes().LoadScene("Lobby");
        // A list of one: the bad setting is reported once, with no further errors from the parts
        // that then lack a client.
        EXPECT_EQ(log.texts(engine::LogType::Error), Lines{k.error});
        EXPECT_FALSE(MainSocket::ClientIn(scenes.engine));
        EXPECT_EQ(log.Count("Connected"), 0);
        // The kitchen then has no remote control.
        scenes.engine.scenes().LoadScene("Kitchen");
        EXPECT_EQ(log.Count("MainSocket not found"), 2);  // SocketReceive and the lamp
        scenes.engine.Tick(0.02f);
        // A frame has run without a client, and the empty list shows that no component logged an
        // exception over it.
        EXPECT_EQ(log.texts(engine::LogType::Exception), Lines{});
    }
}

TEST(MainSocket, ARefusedConnectLeavesAClientThatIsNotConnected) {
    // A loopback port without a listener refuses the connect instead of leaving it to time out.
    ScopedEnvironment server("GALLEY_SERVER",
                             "127.0.0.1:" + std::to_string(galley_test::UnusedLoopbackPort()));
    HeadsetScenes scenes;
    engine::LogCapture log(scenes.engine.logSource());
    scenes.engine.scenes().LoadScene("Lobby");
    EXPECT_EQ(log.Count("Connection failed"), 1);
    EXPECT_EQ(log.Count("Connected"), 0);
    const auto client = MainSocket::ClientIn(scenes.engine);
    // Unlike a malformed setting, a refused connect does leave a client. Code that wants to know
    // if there is a connection has to look at connected as well as at the pointer.
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->connected);
}

TEST(MainSocket, TheLookupConnectsToTheFirstRecordWhateverItsPriority) {
    LoopbackPeer first, second;
    // Priority 20 before priority 10, each aimed at one of the two peers.
    galley_test::UdpResponder dns(
        [&](const std::vector<std::uint8_t>& query) -> std::optional<std::vector<std::uint8_t>> {
            const std::string name = "_quellamarin._tcp.galley.test";
            // A DNS message starts with its id, high byte first, and the answer has to repeat it
            // to be matched with the query.
            const std::uint16_t id = static_cast<std::uint16_t>(query[0] << 8 | query[1]);
            DnsAnswerBuilder answer;
            answer.Header(id, 2).Question(name);
            // The record's name is a pointer to offset 12, just past the DNS header, where the
            // question's name starts. Type 33 is SRV, whose data is 6 bytes of priority, weight
            // and port, then the target name.
            answer.Pointer(12)
                .Fixed(33, 6 + DnsAnswerBuilder::NameLength("127.0.0.1"))
                .SrvData(20, 0, first.port(), "127.0.0.1");
            // In SRV a lower number goes first, so by priority this record would win; the client
            // is expected to take the one at the front of the answer instead.
            answer.Pointer(12)
                .Fixed(33, 6 + DnsAnswerBuilder::NameLength("127.0.0.1"))
                .SrvData(10, 0, second.port(), "127.0.0.1");
            return answer.bytes;
        });
    ScopedEnvironment noServer("GALLEY_SERVER", std::nullopt);
    ScopedEnvironment domain("GALLEY_SERVER_DOMAIN", "galley.test");
    // Sends the lookup to the responder above, so the test does not depend on the machine's own
    // resolver.
    ScopedEnvironment dnsServer("GALLEY_DNS_SERVER", "127.0.0.1:" + std::to_string(dns.port()));
    HeadsetScenes scenes;
    engine::LogCapture log(scenes.engine.logSource());
    scenes.engine.scenes().LoadScene("Lobby");
    first.Accept();
    EXPECT_EQ(ReadEvent(first), NetEvent("room_request", std::vector<NetValue>{NetValue(0)}));
    EXPECT_TRUE(MainSocket::ClientIn(scenes.engine)->connected);
    const auto queries = dns.queries();
    // One lookup is enough for both records, and the size has to be right before queries[0] is
    // used.
    ASSERT_EQ(queries.size(), 1u);
    // The query names the service under the domain of the setting.
    const auto& query = queries[0];
    // Cuts off the 12-byte header in front and the question's type and class, two bytes each, at
    // the end, which leaves the name as it was sent.
    const std::string qname(query.begin() + 12, query.end() - 4);
    // In a DNS name each label follows its length: "_quellamarin" has 12 characters, hence \x0c.
    // The labels take 13 + 5 + 7 + 5 = 30 bytes, and a zero byte ends the name.
    EXPECT_EQ(qname,
              std::string("\x0c_quellamarin\x04_tcp\x06galley\x04test", 30) + std::string(1, '\0'));
    EXPECT_EQ(log.Count("127.0.0.1:" + std::to_string(dns.port())),
              1);  // the resolver names its server
}

// A program that runs the game chooses the relay for its engine, and that goes ahead of the
// environment, which is not read then; the log says whose choice it was.
TEST(MainSocket, TheProgramsChoiceGoesAheadOfTheEnvironment) {
    using Networking::ServerSetting;
    // The responder is made once, before the peers of the cases exist, so its callback looks the
    // port up here when a query comes. Being atomic, it may be read on another thread.
    std::atomic<std::uint16_t> listening{0};  // the port of the case's peer
    galley_test::UdpResponder dns(
        [&](const std::vector<std::uint8_t>& query) -> std::optional<std::vector<std::uint8_t>> {
            const std::uint16_t id = static_cast<std::uint16_t>(query[0] << 8 | query[1]);
            DnsAnswerBuilder answer;
            answer.Header(id, 1).Question("_quellamarin._tcp.galley.test");
            answer.Pointer(12)
                .Fixed(33, 6 + DnsAnswerBuilder::NameLength("127.0.0.1"))
                .SrvData(10, 0, listening.load(), "127.0.0.1");
            return answer.bytes;
        });
    // Where the environment points, nobody listens.
    ScopedEnvironment server("GALLEY_SERVER",
                             "127.0.0.1:" + std::to_string(galley_test::UnusedLoopbackPort()));
    ScopedEnvironment domain("GALLEY_SERVER_DOMAIN", "elsewhere.test");
    ScopedEnvironment dnsServer("GALLEY_DNS_SERVER", "127.0.0.1:" + std::to_string(dns.port()));
    struct Case {
        const char* label;
        bool chooseThePeer;  // else the domain
        const char* domain;
        // How it connects, or the error.
        std::string said;
        bool connects;
    };
    const Case cases[] = {
        {"a server", true, "",
         "MainSocket - the server was chosen by the test: connecting without the SRV lookup", true},
        {"a domain", false, "galley.test",
         "MainSocket - the domain was chosen by the test: looking up _quellamarin._tcp.galley.test",
         true},
        {"a malformed domain", false, "bad..domain",
         "MainSocket - no server found: the test \"bad..domain\" is not a domain name: a label is "
         "empty",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackPeer peer;
        // Stored before the load, during which a case with a domain does its lookup.
        listening = peer.port();
        // The last field names whoever made the choice; the expected log lines repeat it as "the
        // test".
        ServerSetting::Chosen chosen{std::nullopt, c.domain, "the test"};
        const std::string& said = c.said;
        if (c.chooseThePeer) chosen.server = ServerSetting::Endpoint{"127.0.0.1", peer.port()};
        HeadsetScenes scenes;
        // The choice belongs to this engine and has to be made before the lobby loads, as its
        // MainSocket connects during the load.
        ServerSetting::Choose(scenes.engine, chosen);
        engine::LogCapture log(scenes.engine.logSource());
        scenes.engine.scenes().LoadScene("Lobby");
        if (c.connects) {
            peer.Accept();
            EXPECT_EQ(ReadEvent(peer),
                      NetEvent("room_request", std::vector<NetValue>{NetValue(0)}));
            EXPECT_EQ(log.Count(said), 1) << said;
            EXPECT_EQ(log.CountContaining(Address(peer)), 0);  // where may differ run to run
            EXPECT_TRUE(MainSocket::ClientIn(scenes.engine)->connected);
        } else {
            EXPECT_EQ(log.texts(engine::LogType::Error), Lines{said});
            EXPECT_FALSE(MainSocket::ClientIn(scenes.engine));
        }
        // Both variables are set throughout, so a mention of either name in the log would show
        // that the environment had been consulted. The one search covers GALLEY_SERVER_DOMAIN too,
        // which begins with the same text.
        EXPECT_EQ(log.CountContaining("GALLEY_SERVER"), 0);
    }
}

}  // namespace
