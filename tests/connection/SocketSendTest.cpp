/*
 * Checks what SocketSend sends to the relay and what it changes in the game at hand.
 * EventSetGameprogress announces the new value in the log, sends it if it can, and then updates
 * the local progress, which must happen with a connected client, a disconnected one or none.
 * Loading the Kitchen scene can also send an answer to the call, depending on answerCallOnStart.
 */
#include "game/connection/SocketSend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "game/event_client/Client.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::ScriptedRelay;
using protocol::NetEvent;
using protocol::NetValue;
using Lines = std::vector<std::string>;
using Values = std::vector<NetValue>;

TEST(SocketSend, SendsTheProgressThenSetsItLocally) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.scenes.send->EventSetGameprogress(2);
    EXPECT_EQ(relay.Read(), NetEvent("event_set_gameprogress", Values{NetValue(2)}));
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 2);
    EXPECT_EQ(relay.scenes.CountCalls("stage 2"), 1);
    // The order of the lines shows that the global step comes before the local update.
    EXPECT_EQ(log.texts(), (Lines{"SocketSend: Unlock progress will be updated globally: 2",
                                  "Unlock progress was updated locally: 2"}));
    EXPECT_EQ(SocketSend::instance().get(), relay.scenes.send.get());
}

TEST(SocketSend, OnADisconnectedClientTheProgressStillChangesLocally) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    // The client still exists here but has no connection, unlike in the next test, where there is
    // no client at all.
    MainSocket::ClientIn(relay.scenes.engine)->Disconnect();
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.scenes.send->EventSetGameprogress(1);
    EXPECT_EQ(log.Count("disconnectiong"), 1);
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 1);
    EXPECT_EQ(relay.scenes.CountCalls("stage 1"), 1);
    EXPECT_TRUE(relay.peer.WaitForEndOfStream());  // nothing came before the end
}

TEST(SocketSend, WithoutAnyClientTheProgressStillChangesLocally) {
    galley_test::ScopedEnvironment noServer("GALLEY_SERVER", std::nullopt);
    galley_test::ScopedEnvironment noDomain("GALLEY_SERVER_DOMAIN", std::nullopt);
    galley_test::HeadsetScenes scenes;
    // Turned on although there is no client, so that answering the call while the scene loads must
    // also get by without one.
    scenes.answerCallOnStart = true;
    scenes.engine.scenes().LoadScene("Kitchen");
    engine::LogCapture log(scenes.engine.logSource());
    scenes.send->EventSetGameprogress(4);
    EXPECT_EQ(scenes.progress->unlockProgress(), 4);
    EXPECT_EQ(log.texts(), (Lines{"SocketSend: Unlock progress will be updated globally: 4",
                                  "Unlock progress was updated locally: 4"}));
}

TEST(SocketSend, AnswersTheCallBeforeItsFirstFrameWhenConfigured) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        ScriptedRelay relay;
        // Has to be set before Kitchen is loaded, because the answer is sent during that load.
        relay.scenes.answerCallOnStart = answer;
        relay.Start();
        (void)relay.Read();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.scenes.engine.scenes().LoadScene("Kitchen");
        // No Tick has run since LoadScene, so a line found here was logged while loading and not
        // in a frame.
        EXPECT_EQ(log.Count("event_answer_call"), answer ? 1 : 0);
        // This join marks the end. Without an answer it must be the very next frame the relay
        // reads, and with one it must come right after event_answer_call.
        relay.scenes.rooms->JoinRoom("AFTER");
        if (answer) {
            EXPECT_EQ(relay.Read(), NetEvent("event_answer_call", Values{NetValue(0)}));
        }
        EXPECT_EQ(relay.Read(), NetEvent("room_join", Values{NetValue("AFTER")}));
    }
}

}  // namespace
