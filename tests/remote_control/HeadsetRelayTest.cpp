// The headset and the remote participant end to end: the real relay in-process on a loopback port,
// the headset's scenes with its real shared client, and a second real client for the remote side.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <glm/vec4.hpp>

#include "apps/relay/RoomCode.h"
#include "engine/log/LogCapture.h"
#include "engine/render/RenderSettings.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/Client.h"
#include "tests/relay/support/RunningRelay.h"
#include "tests/support/net/Eventually.h"
#include "tests/support/net/HeadsetScenes.h"
#include "tests/support/net/RemoteParticipant.h"
#include "tests/support/net/ScopedEnvironment.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::EventuallyLogged;
using galley_test::HeadsetScenes;
using galley_test::LinesFrom;
using galley_test::RemoteParticipant;
using galley_test::ScopedEnvironment;
using galley_test::TickUntil;
using protocol::NetEvent;
using protocol::NetValue;
using Lines = std::vector<std::string>;
using Values = std::vector<NetValue>;

class HeadsetWithRelay : public testing::Test {
protected:
    // The lobby connects to the relay and shows the room code it was given.
    void EnterLobby() {
        scenes.engine.scenes().LoadScene("Lobby");
        ASSERT_TRUE(MainSocket::ClientIn(scenes.engine));
        ASSERT_TRUE(TickUntil(scenes.engine, [&] {
            const std::string shown = scenes.lobbyRoomCode->text();
            return !shown.empty() && shown != scenes.editorRoomCode;
        }));
        code = scenes.lobbyRoomCode->text();
    }
    // ...and the remote participant joins it: the relay answers the remote and tells the headset,
    // whose handler has run once its line is in the log.
    void RemoteJoins() {
        engine::LogCapture log(scenes.engine.logSource());
        EXPECT_EQ(remote.Join(code), NetEvent("room_join_answer", Values{NetValue("joined")}));
        ASSERT_TRUE(
            EventuallyLogged(log, "NetworkRoomManager.RoomPlayerJoined - room_player_joined: "));
    }
    // Then the kitchen, loaded after the connection was made, so its components find the client.
    void EnterKitchen() {
        EnterLobby();
        RemoteJoins();
        scenes.engine.scenes().LoadScene("Kitchen");
        scenes.engine.Tick(0.02f);
    }

    relay_test::RunningRelay relay;
    ScopedEnvironment server{"GALLEY_SERVER", "127.0.0.1:" + std::to_string(relay.port())};
    ScopedEnvironment noDomain{"GALLEY_SERVER_DOMAIN", std::nullopt};
    HeadsetScenes scenes;
    RemoteParticipant remote{relay.port()};
    std::string code;
};

TEST_F(HeadsetWithRelay, TheLobbyShowsTheRelaysRoomCode) {
    EnterLobby();
    EXPECT_EQ(scenes.rooms->roomCode(), code);
    // A code of the relay's own shape, for the room it made (its log never names a code).
    EXPECT_EQ(relay::RoomCode::Normalize(code), code);
    EXPECT_TRUE(relay.log().WaitFor({"event=room_made"}));
}

TEST_F(HeadsetWithRelay, TheRemoteJoiningRunsOnPlayerJoinOnceOnTheMainThreadInALaterFrame) {
    EnterLobby();
    RemoteJoins();
    const long long arrivedBy = scenes.engine.clock().frameCount;
    EXPECT_EQ(scenes.CountCalls("join"), 0);
    for (int frame = 0; frame < 3; ++frame) scenes.engine.Tick(0.02f);
    const auto calls = scenes.calls();
    ASSERT_EQ(scenes.CountCalls("join"), 1);
    // The handler logs its line before it queues the action, so on a busy machine the queueing
    // may land a frame after the line was seen: later than the arrival is what holds.
    EXPECT_GT(calls.back().frame, arrivedBy);
    EXPECT_EQ(calls.back().thread, std::this_thread::get_id());
}

TEST_F(HeadsetWithRelay, AnIntegerOvenTemperatureReachesTheStoveInALaterFrameAfterItsLine) {
    EnterKitchen();
    engine::LogCapture log(scenes.engine.logSource());
    remote.client().Emit("event_set_temperature_oven", NetValue(200));
    ASSERT_TRUE(EventuallyLogged(log, "Temperature of oven was updated: 200"));
    EXPECT_EQ(LinesFrom(log, "event_set_temperature_oven"),
              (Lines{"event_set_temperature_oven", "Temperature of oven was updated: 200"}));
    EXPECT_EQ(scenes.stove->temperature, 20.0f);
    scenes.engine.Tick(0.02f);
    EXPECT_EQ(scenes.stove->temperature, 200.0f);
}

TEST_F(HeadsetWithRelay, TheSameTemperatureAsAFloatIsRefusedAtTheRelayAndTheNextOneCounts) {
    EnterKitchen();
    engine::LogCapture log(scenes.engine.logSource());
    const std::size_t before = remote.received().size();
    remote.client().Emit("event_set_temperature_oven", NetValue(200.0f));
    remote.client().Emit("event_set_temperature_oven", NetValue(180));
    // The sender hears why; the headset never sees the float.
    const auto received = remote.WaitFor(before + 1);
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back(),
              NetEvent("event_refused", Values{NetValue("event_set_temperature_oven"),
                                               NetValue("data[0] must be Int32, not Single")}));
    ASSERT_TRUE(EventuallyLogged(log, "Temperature of oven was updated: 180"));
    EXPECT_EQ(LinesFrom(log, "event_set_temperature_oven"),
              (Lines{"event_set_temperature_oven", "Temperature of oven was updated: 180"}));
    EXPECT_EQ(log.texts(engine::LogType::Warning), Lines{});
    scenes.engine.Tick(0.02f);
    EXPECT_EQ(scenes.stove->temperature, 180.0f);
    EXPECT_TRUE(relay.log().WaitFor({"event=event_refused", "reason=wrong_kinds"}));
}

TEST_F(HeadsetWithRelay, RemoteProgressChangesTheStagesAndIsNotSentBack) {
    EnterKitchen();
    const std::size_t before = remote.received().size();
    remote.client().Emit("event_set_gameprogress", NetValue(3));
    ASSERT_TRUE(TickUntil(scenes.engine, [&] { return scenes.progress->unlockProgress() == 3; }));
    for (const char* stage : {"stage 0", "stage 1", "stage 2", "stage 3"})
        EXPECT_EQ(scenes.CountCalls(stage), 1) << stage;
    EXPECT_EQ(scenes.CountCalls("stage 4"), 0);
    // The first event the remote gets after its own is the headset's next one, not an echo.
    scenes.send->EventSetGameprogress(4);
    const auto received = remote.WaitFor(before + 1);
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back(), NetEvent("event_set_gameprogress", Values{NetValue(4)}));
}

TEST_F(HeadsetWithRelay, TheHeadsetsProgressReachesTheRemote) {
    EnterKitchen();
    const std::size_t before = remote.received().size();
    scenes.send->EventSetGameprogress(2);
    EXPECT_EQ(scenes.progress->unlockProgress(), 2);
    const auto received = remote.WaitFor(before + 1);
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back(), NetEvent("event_set_gameprogress", Values{NetValue(2)}));
}

TEST_F(HeadsetWithRelay, ARefillWithEmptyDataRefillsOnce) {
    EnterKitchen();
    engine::LogCapture log(scenes.engine.logSource());
    remote.client().Emit("event_refill_recipe", NetEvent::Data(Values{}));
    ASSERT_TRUE(EventuallyLogged(log, "event_refill_recipe"));
    EXPECT_FALSE(scenes.refill->refillEnabled);
    scenes.engine.Tick(0.02f);
    EXPECT_TRUE(scenes.refill->refillEnabled);
    EXPECT_EQ(scenes.CountCalls("refill"), 1);
    EXPECT_EQ(log.Count("Refill"), 1);
}

TEST_F(HeadsetWithRelay, ALampBrightnessOfZero) {
    EnterKitchen();
    engine::LogCapture log(scenes.engine.logSource());
    remote.client().Emit("event_light_value", NetValue(0.0f));
    ASSERT_TRUE(
        TickUntil(scenes.engine, [&] { return log.Contains("successfully set brightness"); }));
    EXPECT_EQ(engine::RenderSettings::ambientLight(), glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(scenes.light->color(), glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(scenes.shade->material()->GetColor("_EmissionColor"),
              glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
}

TEST_F(HeadsetWithRelay, ASecondMainSocketRemovesItselfAndTheRemoteStillControls) {
    scenes.kitchenHasSecondMainSocket = true;
    EnterLobby();
    RemoteJoins();
    engine::LogCapture log(scenes.engine.logSource());
    scenes.engine.scenes().LoadScene("Kitchen");
    scenes.engine.Tick(0.02f);
    EXPECT_EQ(log.Count("Second MainSocket detected!"), 1);
    EXPECT_FALSE(scenes.secondMainSocket);
    EXPECT_EQ(log.Count("disconnectiong"), 0);
    remote.client().Emit("event_set_temperature_oven", NetValue(90));
    ASSERT_TRUE(TickUntil(scenes.engine, [&] { return scenes.stove->temperature == 90.0f; }));
}

TEST_F(HeadsetWithRelay, DisconnectLogsItsTwoLinesTwiceAndTheRemoteHearsTheRoomClose) {
    EnterKitchen();
    const std::size_t before = remote.received().size();
    engine::LogCapture log(scenes.engine.logSource());
    scenes.gameManager->Disconnect();
    scenes.engine.Tick(0.02f);
    EXPECT_EQ(LinesFrom(log, "disconnectiong"),
              (Lines{"disconnectiong", "Disconnected", "disconnectiong", "Disconnected"}));
    EXPECT_FALSE(scenes.mainSocket);
    // The remote hears the headset leave and, as the headset made the room, the room end.
    const auto received = remote.WaitFor(before + 2);
    ASSERT_EQ(received.size(), before + 2);
    EXPECT_EQ(received[before], NetEvent("room_player_left", Values{NetValue(1)}));
    EXPECT_EQ(received[before + 1], NetEvent("room_closed", Values{NetValue("creator_left")}));
}

TEST(HeadsetWithRelayQuitting, QuittingLogsTheTwoLinesTwice) {
    relay_test::RunningRelay relay;
    ScopedEnvironment server("GALLEY_SERVER", "127.0.0.1:" + std::to_string(relay.port()));
    auto scenes = std::make_unique<HeadsetScenes>();
    engine::LogCapture lobbyLog(scenes->engine.logSource());
    scenes->engine.scenes().LoadScene("Lobby");
    // The receive thread logs the new code after storing it: wait for that line (the second, after
    // the one at the start), or it may land among the lines of the quitting.
    ASSERT_TRUE(TickUntil(scenes->engine, [&] {
        return lobbyLog.CountContaining("NetworkRoomManager.UpdateRoomCodeUI - RoomCode: ") >= 2;
    }));
    EXPECT_NE(scenes->rooms->roomCode(), scenes->editorRoomCode);
    engine::LogCapture log(scenes->engine.logSource());
    scenes.reset();
    EXPECT_EQ(LinesFrom(log, "disconnectiong"),
              (Lines{"disconnectiong", "Disconnected", "disconnectiong", "Disconnected"}));
    // The relay saw the headset go, and its room with it.
    EXPECT_TRUE(relay.log().WaitFor({"event=room_closed", "reason=creator_left"}));
}

}  // namespace
