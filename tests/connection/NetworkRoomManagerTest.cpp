/*
 * Drives NetworkRoomManager through a ScriptedRelay that plays the server: a test reads the frames
 * the game sends and sends events back to it. An incoming event is logged first and changes the
 * scene only in a later engine Tick, so the tests wait for the log line, check that the scene is
 * still as it was, then tick and check again. To prove that something was not sent or not logged,
 * a test sends a known message afterwards and checks that it comes next. A room request sent on
 * start has to be read off the relay before a later frame can be.
 */
#include "game/connection/NetworkRoomManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/log/LogCapture.h"
#include "game/event_client/Client.h"
#include "tests/support/net/Eventually.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::EventuallyLogged;
using galley_test::ScriptedRelay;
using galley_test::TickUntil;
using protocol::NetEvent;
using protocol::NetValue;
using Lines = std::vector<std::string>;
using Values = std::vector<NetValue>;

// The frame a connecting manager sends first unless createNewRoomOnStart is turned off.
const NetEvent kRoomRequest("room_request", Values{NetValue(0)});

TEST(NetworkRoomManager, WithoutCreateNewRoomOnStartNothingIsSentAndTheEditorCodeShows) {
    ScriptedRelay relay;
    // Both settings go in before Start, because starting is what decides between a room request
    // and the editor's code.
    relay.scenes.createNewRoomOnStart = false;
    relay.scenes.editorRoomCode = "EDIT";
    relay.Start();
    relay.scenes.engine.Tick(0.02f);
    EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "EDIT");
    // The first frame to arrive is the one sent next, not a room request.
    relay.scenes.rooms->JoinRoom("Q7K2");
    EXPECT_EQ(relay.Read(), NetEvent("room_join", Values{NetValue("Q7K2")}));
}

TEST(NetworkRoomManager, ConnectingRegistersTheFourHandlersThenSendsOneRoomRequest) {
    ScriptedRelay relay;
    // Capture has to begin before Start, since the handlers are registered during it. Their lines
    // go to standard output, so an engine LogCapture is not the tool here.
    testing::internal::CaptureStdout();
    relay.Start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Event added\nEvent added\nEvent added\nEvent added\n");
    EXPECT_EQ(relay.Read(), kRoomRequest);
    // A second room request would leave the relay before this join, so reading the join next
    // proves that only one was sent.
    relay.scenes.rooms->JoinRoom("Q7K2");
    EXPECT_EQ(relay.Read(), NetEvent("room_join", Values{NetValue("Q7K2")}));
}

TEST(NetworkRoomManager, TheAnswerIsLoggedBeforeTheDisplayChangesInALaterFrame) {
    struct Case {
        NetValue code;
        std::string shown;
    };
    // The code may arrive as a string or as an integer. An integer is turned into decimal text
    // with its sign, so -3 is logged, stored and shown as "-3".
    const Case cases[] = {
        {NetValue("BCDF-GH"), "BCDF-GH"}, {NetValue(4711), "4711"}, {NetValue(-3), "-3"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.shown);
        ScriptedRelay relay;
        relay.Start();
        (void)relay.Read();
        // This frame puts the placeholder on the label before the answer exists, so a later change
        // can only stem from the answer.
        relay.scenes.engine.Tick(0.02f);
        ASSERT_EQ(relay.scenes.lobbyRoomCode->text(), "----");
        // Capturing starts after the start-up lines, which lets the whole log be compared with
        // exactly two lines below.
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send("room_request_answer", Values{k.code});
        ASSERT_TRUE(
            EventuallyLogged(log, "NetworkRoomManager.UpdateRoomCodeUI - RoomCode: " + k.shown));
        EXPECT_EQ(log.texts(),
                  (Lines{"NetworkRoomManager.RoomRequestAnswer - room_request_answer: " + k.shown,
                         "NetworkRoomManager.UpdateRoomCodeUI - RoomCode: " + k.shown}));
        // The two differ at this point: roomCode() already returns the new code, while the label
        // waits for the next Tick.
        EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "----");
        EXPECT_EQ(relay.scenes.rooms->roomCode(), k.shown);
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), k.shown);
    }
}

TEST(NetworkRoomManager, LoggedOnlyEvents) {
    struct Case {
        const char* event;
        NetEvent::Data data;
        std::string line;
    };
    // The logged line is fixed text followed directly by the first element. A null element adds
    // nothing, and of "hello" and 2 only "hello" is shown.
    const Case cases[] = {
        {"message", Values{NetValue()}, "Message Received"},
        {"message", Values{NetValue("hello"), NetValue(2)}, "Message Receivedhello"},
        {"room_join_answer", Values{NetValue("joined")},
         "NetworkRoomManager.RoomJoinAnswer - room_join_answer: joined"},
        {"room_join_answer", Values{NetValue(1.5f)},
         "NetworkRoomManager.RoomJoinAnswer - room_join_answer: 1.5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        ScriptedRelay relay;
        relay.StartInRoom("ROOM");
        // The room's code must have reached the label before capturing starts, or the lines of
        // that update could land in the captured log.
        ASSERT_TRUE(TickUntil(relay.scenes.engine,
                              [&] { return relay.scenes.lobbyRoomCode->text() == "ROOM"; }));
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send(k.event, k.data);
        // Serves as an end marker. Once its line is there, the event sent before it has been
        // handled, so the exact comparison also rules out extra lines.
        relay.Send("message", Values{NetValue("after")});
        ASSERT_TRUE(EventuallyLogged(log, "Message Receivedafter"));
        EXPECT_EQ(log.texts(), (Lines{k.line, "Message Receivedafter"}));
        // A display change queued by the event would run in this frame; the label and the stored
        // code must both outlast it, even after a room_join_answer.
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "ROOM");
        EXPECT_EQ(relay.scenes.rooms->roomCode(), "ROOM");
    }
}

TEST(NetworkRoomManager, EachPlayerJoinedRunsOnPlayerJoinOnceOnTheMainThreadInALaterFrame) {
    ScriptedRelay relay;
    relay.Start();
    (void)relay.Read();
    relay.scenes.engine.Tick(0.02f);
    engine::LogCapture log(relay.scenes.engine.logSource());
    for (int joined = 1; joined <= 2; ++joined) {
        SCOPED_TRACE(joined);
        // The number differs in each round, 2 and then 3, so the wait below cannot be satisfied by
        // the line of the round before.
        relay.Send("room_player_joined", Values{NetValue(joined + 1)});
        ASSERT_TRUE(
            EventuallyLogged(log, "NetworkRoomManager.RoomPlayerJoined - room_player_joined: " +
                                      std::to_string(joined + 1)));
        // Taken after the event was logged and before the next Tick, so the join call is expected
        // to carry exactly the following frame number.
        const long long arrivedBefore = relay.scenes.engine.clock().frameCount;
        EXPECT_EQ(relay.scenes.CountCalls("join"), joined - 1);
        relay.scenes.engine.Tick(0.02f);
        // The second frame would expose a repeated call: in round one the count must stay at 1,
        // and the last call must belong to the first of the two frames.
        relay.scenes.engine.Tick(0.02f);
        const auto calls = relay.scenes.calls();
        ASSERT_EQ(relay.scenes.CountCalls("join"), joined);
        EXPECT_EQ(calls.back().frame, arrivedBefore + 1);
        // The test itself calls Tick, so an equal thread id means that OnPlayerJoin ran inside the
        // frame and not on a thread that receives events.
        EXPECT_EQ(calls.back().thread, std::this_thread::get_id());
    }
}

TEST(NetworkRoomManager, AMissingFirstElementLosesThatEventOnly) {
    struct Case {
        const char* event;
        NetEvent::Data data;
    };
    // The first element can be missing in three ways: an empty list, a null element, or null data
    // instead of a list. A "message" with a null element is not among them, because it is logged
    // as plain "Message Received", as LoggedOnlyEvents checks.
    const Case cases[] = {
        {"room_request_answer", Values{}},
        {"room_request_answer", Values{NetValue()}},
        {"room_request_answer", std::nullopt},
        {"room_join_answer", Values{NetValue()}},
        {"room_player_joined", Values{}},
        {"room_player_joined", Values{NetValue()}},
        {"message", Values{}},
        {"message", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(
            std::string(k.event) +
            (k.data ? " with " + std::to_string(k.data->size()) + " elements" : " with null data"));
        ScriptedRelay relay;
        relay.Start();
        (void)relay.Read();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send(k.event, k.data);
        relay.Send("message", Values{NetValue("after")});
        // One warning for the event, and the next one still comes.
        ASSERT_TRUE(EventuallyLogged(log, "Message Receivedafter"));
        const Lines warnings = log.texts(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 compares only the start of the line, which leaves the wording of
        // the reason after the colon open.
        EXPECT_EQ(warnings[0].rfind("Client dropped \"" + std::string(k.event) + "\": ", 0), 0u)
            << warnings[0];
        // A frame passes so that anything the dropped event had queued would show. The label and
        // the join count must not move, and the client must still be connected and receiving.
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "----");
        EXPECT_EQ(relay.scenes.CountCalls("join"), 0);
        EXPECT_TRUE(MainSocket::ClientIn(relay.scenes.engine)->connected);
        EXPECT_TRUE(MainSocket::ClientIn(relay.scenes.engine)->IsReceiving());
    }
}

TEST(NetworkRoomManager, JoinRoomSendsTheCodeAndKeepsItsOwn) {
    ScriptedRelay relay;
    relay.StartInRoom("MINE");
    ASSERT_TRUE(TickUntil(relay.scenes.engine,
                          [&] { return relay.scenes.lobbyRoomCode->text() == "MINE"; }));
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.scenes.rooms->JoinRoom("THEIRS");
    EXPECT_EQ(relay.Read(), NetEvent("room_join", Values{NetValue("THEIRS")}));
    EXPECT_EQ(log.texts(), Lines{"NetworkRoomManager.JoinRoom - Try join room: THEIRS"});
    // Sending a join does not change the manager's own room. The frame gives a queued label change
    // the chance to appear before both values are checked.
    relay.scenes.engine.Tick(0.02f);
    EXPECT_EQ(relay.scenes.rooms->roomCode(), "MINE");
    EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "MINE");
}

TEST(NetworkRoomManager, ASecondOneRemovesItselfInItsCreationStep) {
    ScriptedRelay relay;
    relay.Start();
    engine::Ref<NetworkRoomManager> second =
        engine::SceneBatch(relay.scenes.engine).Object("Other rooms").Add<NetworkRoomManager>();
    // The second manager is gone after one frame, which its Ref shows by testing false, and
    // instance() still returns the scene's first one.
    relay.scenes.engine.Tick(0.02f);
    EXPECT_FALSE(second);
    EXPECT_EQ(NetworkRoomManager::instance().get(), relay.scenes.rooms.get());
}

TEST(NetworkRoomManager, HandlersOfADestroyedManagerDoNothing) {
    ScriptedRelay relay;
    relay.Start();
    (void)relay.Read();
    // Only the manager goes away. The client stays and keeps receiving, which is what lets the
    // events below reach handlers whose owner no longer exists.
    engine::Object::Destroy(*relay.scenes.rooms);
    relay.scenes.engine.Tick(0.02f);
    ASSERT_FALSE(relay.scenes.rooms);
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.Send("room_request_answer", Values{NetValue("GONE")});
    relay.Send("room_player_joined", Values{NetValue(2)});
    // A handler registered later still runs: the loop went on past the two dead ones.
    MainSocket::ClientIn(relay.scenes.engine)->On("probe", [](const NetEvent::Data&) {
        engine::Log::Info("probe");
    });
    relay.Send("probe", Values{NetValue(0)});
    // The probe is sent last, so its line also marks that the two events before it have been dealt
    // with.
    ASSERT_TRUE(EventuallyLogged(log, "probe"));
    relay.scenes.engine.Tick(0.02f);
    // With a live manager both events would log a line on arrival, so a log holding only the probe
    // shows that neither handler did its work.
    EXPECT_EQ(log.texts(), Lines{"probe"});
    EXPECT_EQ(relay.scenes.lobbyRoomCode->text(), "----");  // shown by Init, never changed
    EXPECT_EQ(relay.scenes.CountCalls("join"), 0);
}

}  // namespace

namespace {

TEST(NetworkRoomManager, JoinRoomWithoutAnyClientFailsToItsCaller) {
    // Both variables are unset, so that a server configured on the machine running the test cannot
    // give the scene a client.
    galley_test::ScopedEnvironment noServer("GALLEY_SERVER", std::nullopt);
    galley_test::ScopedEnvironment noDomain("GALLEY_SERVER_DOMAIN", std::nullopt);
    galley_test::HeadsetScenes scenes;
    scenes.engine.scenes().LoadScene("Lobby");
    ASSERT_FALSE(MainSocket::ClientIn(scenes.engine));
    // The message matters as well as the type, so the exception is caught by hand. Returning
    // normally reaches ADD_FAILURE, and an exception of another type passes the catch and fails
    // the test.
    try {
        scenes.rooms->JoinRoom("Q7K2");
        ADD_FAILURE() << "joined without a client";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(
            error.what(),
            "NetworkRoomManager.JoinRoom needs the shared client, and MainSocket has none");
    }
}

}  // namespace
