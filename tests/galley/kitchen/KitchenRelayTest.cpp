// The whole session through the real relay on a loopback port, with a remote participant that
// joins the room the lobby asked for, sets the oven and hears the ratings and the stages.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/galley/kitchen/KitchenSession.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/cooking/HeatingSurface.h"
#include "game/remote_control/SocketReceive.h"
#include "tests/relay/support/RunningRelay.h"
#include "tests/support/net/RemoteParticipant.h"
#include "tests/support/net/ScopedEnvironment.h"

namespace {

using galley_test::RemoteParticipant;
using galley_test::ScopedEnvironment;
using protocol::NetEvent;
using protocol::NetValue;
using Values = std::vector<NetValue>;

constexpr std::string_view kAnswer = "NetworkRoomManager.RoomRequestAnswer - room_request_answer: ";

class KitchenWithRelay : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    // What follows `prefix` in the first line that starts with it, once logged: the lines of
    // network events are written on the client's receive thread, so this waits in wall time
    // (bounded) without running frames.
    std::optional<std::string> WaitForLine(std::string_view prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            for (const auto& line : session.Finish().log) {
                if (line.starts_with(prefix)) return line.substr(prefix.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    std::string Log() {
        std::string text;
        for (const auto& line : session.Finish().log) text += line + "\n";
        return text;
    }

    std::vector<NetEvent> Received(std::initializer_list<const char*> names) {
        std::vector<NetEvent> out;
        for (const NetEvent& event : remote.received()) {
            for (const char* name : names) {
                if (event.eventName == name) out.push_back(event);
            }
        }
        return out;
    }

    relay_test::RunningRelay relay;
    ScopedEnvironment server{"GALLEY_SERVER", "127.0.0.1:" + std::to_string(relay.port())};
    ScopedEnvironment noDomain{"GALLEY_SERVER_DOMAIN", std::nullopt};
    KitchenSession session{{KitchenSession::DefaultScript(), 1}};
    RemoteParticipant remote{relay.port()};
};

TEST_F(KitchenWithRelay, TheRemoteJoinsSetsTheOvenAndHearsEveryRatingAndStage) {
    session.Begin();
    session.Step();  // the lobby connects and asks for a room before its first frame
    const std::optional<std::string> code = WaitForLine(kAnswer);
    ASSERT_TRUE(code) << "no room code in time";
    EXPECT_EQ(remote.Join(*code), NetEvent("room_join_answer", Values{NetValue("joined")}));

    // Into the kitchen, whose remote control registers on the connected client.
    while (!session.over() && !session.engine().FindObjectOfType<SocketReceive>()) session.Step();
    const auto* receive = session.engine().FindObjectOfType<SocketReceive>();
    ASSERT_NE(receive, nullptr);
    remote.client().Emit("event_set_temperature_oven", NetValue(200));
    ASSERT_TRUE(WaitForLine("Temperature of oven was updated: 200")) << Log();
    EXPECT_EQ(receive->stove->temperature, 20.0f);  // changed on the main thread, in a frame
    session.Step();
    EXPECT_EQ(receive->stove->temperature, 200.0f);

    while (!session.over()) session.Step();
    const KitchenSession::Result result = session.Finish();
    ASSERT_TRUE(result.reachedEnd) << result.failure;
    EXPECT_EQ(result.stage, 3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Received({"submit_rating", "event_set_gameprogress"}).size() < 6 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Received({"submit_rating", "event_set_gameprogress"}),
              (std::vector<NetEvent>{NetEvent("submit_rating", Values{NetValue(1)}),
                                     NetEvent("event_set_gameprogress", Values{NetValue(1)}),
                                     NetEvent("submit_rating", Values{NetValue(1)}),
                                     NetEvent("event_set_gameprogress", Values{NetValue(2)}),
                                     NetEvent("submit_rating", Values{NetValue(1)}),
                                     NetEvent("event_set_gameprogress", Values{NetValue(3)})}));
}

}  // namespace
