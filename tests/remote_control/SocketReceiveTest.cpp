/*
 * Sends events from a scripted relay into a running kitchen and checks two stages apart: the lines
 * logged when an event arrives, and the change in the scene once the engine ticks. Most tests wait
 * for a log line, then call Tick once and look at the stove, the progress, the elevator or the
 * refill object. Where data is malformed, a valid event follows it, whose line ends the wait and
 * shows that receiving went on.
 */
#include "game/remote_control/SocketReceive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "game/event_client/Client.h"
#include "tests/support/net/Eventually.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::EventuallyLogged;
using galley_test::LinesFrom;
using galley_test::ScriptedRelay;
using protocol::NetEvent;
using protocol::NetValue;
using Lines = std::vector<std::string>;
using Values = std::vector<NetValue>;
using State = ElevatorManager::State;

TEST(SocketReceive, RegistersItsFourHandlersInItsCreationStep) {
    ScriptedRelay relay;
    relay.Start();
    (void)relay.Read();
    // Both captures have to be open before LoadScene, since the handlers log and print their
    // registration during that call, without a tick.
    engine::LogCapture log(relay.scenes.engine.logSource());
    testing::internal::CaptureStdout();
    relay.scenes.engine.scenes().LoadScene("Kitchen");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Every creation step, then the scene-loaded step that shows the room code again.
    EXPECT_EQ(LinesFrom(log, "-- Initializing SocketReceive --"),
              (Lines{"-- Initializing SocketReceive --", "Initialized event_set_temperature_oven",
                     "Initialized event_set_elevator_state", "Initialized event_refill_recipe",
                     "Initialized event_set_gameprogress", "-- Initialized SocketReceive-- ",
                     "NetworkRoomManager.UpdateRoomCodeUI - RoomCode: ----"}));
    // Four handlers here and, before the first frame, one for the lamp.
    EXPECT_EQ(printed, "Event added\nEvent added\nEvent added\nEvent added\nEvent added\n");
    // The static accessor yields the very component that belongs to the loaded scene.
    EXPECT_EQ(SocketReceive::instance().get(), relay.scenes.receive.get());
}

TEST(SocketReceive, AnIntegerTemperatureReachesTheStoveInALaterFrameAfterItsLine) {
    // Zero and a negative number are values like any other here: neither is taken for missing data
    // or clamped.
    for (int temperature : {220, 0, -40}) {
        SCOPED_TRACE(temperature);
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send("event_set_temperature_oven", Values{NetValue(temperature)});
        const std::string line = "Temperature of oven was updated: " + std::to_string(temperature);
        ASSERT_TRUE(EventuallyLogged(log, line));
        EXPECT_EQ(log.texts(), (Lines{"event_set_temperature_oven", line}));
        // The line is already logged, but the stove still has its starting 20 degrees: the value
        // is applied by the next frame, not on arrival.
        EXPECT_EQ(relay.scenes.stove->temperature, 20.0f);
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.stove->temperature, static_cast<float>(temperature));
    }
}

TEST(SocketReceive, ATemperatureOrProgressThatIsNoIntegerIsDroppedAndTheNextEventCounts) {
    // A malformed event and the fault its warning must name. The data is optional, so a payload
    // can be absent as well as empty.
    struct Case {
        const char* event;
        NetEvent::Data data;
        const char* fault;
    };
    // Nothing is converted: 220.0f is not rounded and "220" is not parsed. An empty list and an
    // absent one both read as "without data", while a null element is reported by its type.
    const Case cases[] = {
        {"event_set_temperature_oven", Values{NetValue(220.0f)},
         "event argument is Single, not Int32"},
        {"event_set_temperature_oven", Values{NetValue("220")},
         "event argument is String, not Int32"},
        {"event_set_temperature_oven", Values{}, "\"event_set_temperature_oven\" without data"},
        {"event_set_temperature_oven", Values{NetValue()}, "event argument is Null, not Int32"},
        {"event_set_gameprogress", Values{NetValue(3.0f)}, "event argument is Single, not Int32"},
        {"event_set_gameprogress", std::nullopt, "\"event_set_gameprogress\" without data"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.event) + ": " + k.fault);
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send(k.event, k.data);
        // Events are handled in the order sent, so once 99 is logged the malformed event before it
        // has been dealt with and the log can be compared as a whole.
        relay.Send("event_set_temperature_oven", Values{NetValue(99)});
        ASSERT_TRUE(EventuallyLogged(log, "Temperature of oven was updated: 99"));
        // The event's own line, one warning naming it and the fault, then the next event.
        EXPECT_EQ(log.texts(),
                  (Lines{k.event, "Client dropped \"" + std::string(k.event) + "\": " + k.fault,
                         "event_set_temperature_oven", "Temperature of oven was updated: 99"}));
        EXPECT_EQ(log.texts(engine::LogType::Warning).size(), 1u);
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.stove->temperature, 99.0f);
        // Still 0 in the progress cases too: a dropped event leaves no action behind for the tick
        // to run.
        EXPECT_EQ(relay.scenes.progress->unlockProgress(), 0);
        EXPECT_TRUE(MainSocket::ClientIn(relay.scenes.engine)->IsReceiving());
    }
}

TEST(SocketReceive, ReceivedProgressRunsTheSetterAndIsNotSentBack) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    ASSERT_EQ(relay.scenes.CountCalls("stage 0"), 1);  // raised at creation
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.Send("event_set_gameprogress", Values{NetValue(3)});
    ASSERT_TRUE(EventuallyLogged(log, "Progress was updated globally: 3"));
    // The "globally" line is written on arrival; the setter, with its "locally" line, runs in the
    // tick below.
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 0);
    relay.scenes.engine.Tick(0.02f);
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 3);
    // Going from 0 to 3 in one step also raises the stages passed on the way, each of them once.
    for (const char* stage : {"stage 1", "stage 2", "stage 3"})
        EXPECT_EQ(relay.scenes.CountCalls(stage), 1) << stage;
    EXPECT_EQ(log.texts(), (Lines{"event_set_gameprogress", "Progress was updated globally: 3",
                                  "Unlock progress was updated locally: 3"}));
    // Nothing went out: the next frame the relay reads is the one sent now.
    relay.scenes.rooms->JoinRoom("NEXT");
    EXPECT_EQ(relay.Read(), NetEvent("room_join", Values{NetValue("NEXT")}));
}

TEST(SocketReceive, TheElevatorStateIsReadOnlyInTheAction) {
    struct Case {
        const char* label;
        NetValue value;
        std::string line;
        State after;
    };
    // Each value is logged as it prints, so 1.0f appears as "1" just as an integer would. Only the
    // integer moves the elevator: an integer 1 leads to Ice, as the next test shows, so Fridge
    // here means that the float was refused.
    const Case cases[] = {
        {"an integer", NetValue(2), "event_set_elevator_state: 2", State::Kebap},
        {"a float", NetValue(1.0f), "event_set_elevator_state: 1", State::Fridge},
        {"a string", NetValue("ice"), "event_set_elevator_state: ice", State::Fridge},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send("event_set_elevator_state", Values{k.value});
        // The line of this second event shows that both have arrived. Both actions are then run by
        // the single Tick below, the elevator's first.
        relay.Send("event_refill_recipe", Values{NetValue(0)});
        ASSERT_TRUE(EventuallyLogged(log, "event_refill_recipe"));
        EXPECT_EQ(log.texts(), (Lines{k.line, "event_refill_recipe"}));
        relay.scenes.engine.Tick(0.02f);
        EXPECT_EQ(relay.scenes.elevator->GetState(), k.after);
        // A failing action is dropped without a line, and the next one still runs.
        EXPECT_EQ(log.texts(engine::LogType::Exception), Lines{});
        EXPECT_EQ(relay.scenes.CountCalls("refill"), 1);
    }
}

TEST(SocketReceive, AnElevatorStateWithoutAFirstElementIsDropped) {
    // These three fail on arrival, before there is an action to queue, and so leave a warning. A
    // float or a string gets past that point and fails only inside the action, where nothing is
    // logged.
    for (const NetEvent::Data& data :
         {NetEvent::Data(Values{}), NetEvent::Data(Values{NetValue()}), NetEvent::Data()}) {
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send("event_set_elevator_state", data);
        relay.Send("event_set_elevator_state", Values{NetValue(1)});
        ASSERT_TRUE(EventuallyLogged(log, "event_set_elevator_state: 1"));
        const Lines warnings = log.texts(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The fault after the colon is left unchecked.
        EXPECT_EQ(warnings[0].rfind("Client dropped \"event_set_elevator_state\": ", 0), 0u)
            << warnings[0];
        // Count matches whole lines: "event_set_elevator_state: 1" is in the log by now and is not
        // counted. What must not appear is a line with nothing after the colon.
        EXPECT_EQ(log.Count("event_set_elevator_state: "), 0);
        relay.scenes.engine.Tick(0.02f);
        // Only the second one reached the elevator.
        EXPECT_EQ(relay.scenes.elevator->GetState(), State::Ice);
    }
}

TEST(SocketReceive, RefillWithAnyDataOrNoneRefillsOnce) {
    for (const NetEvent::Data& data : {NetEvent::Data(), NetEvent::Data(Values{}),
                                       NetEvent::Data(Values{NetValue("x"), NetValue()})}) {
        ScriptedRelay relay;
        relay.StartInKitchen();
        engine::LogCapture log(relay.scenes.engine.logSource());
        relay.Send("event_refill_recipe", data);
        ASSERT_TRUE(EventuallyLogged(log, "event_refill_recipe"));
        // Arrival alone changes nothing in the scene; the flag turns true only when the action
        // runs in the tick.
        EXPECT_FALSE(relay.scenes.refill->refillEnabled);
        relay.scenes.engine.Tick(0.02f);
        EXPECT_TRUE(relay.scenes.refill->refillEnabled);
        EXPECT_EQ(relay.scenes.CountCalls("refill"), 1);
        EXPECT_EQ(log.texts(), (Lines{"event_refill_recipe", "Refill"}));
    }
}

TEST(SocketReceive, AKitchenLoadedAgainRegistersAnewAndTheOldHandlersGoQuiet) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    // Kept across the reload to show that the first stove is gone: the reference tests false once
    // its object has been destroyed.
    const engine::Ref<HeatingSurface> oldStove = relay.scenes.stove;
    relay.scenes.engine.scenes().LoadScene("Kitchen");
    relay.scenes.engine.Tick(0.02f);
    ASSERT_FALSE(oldStove);
    engine::LogCapture log(relay.scenes.engine.logSource());
    relay.Send("event_set_temperature_oven", Values{NetValue(180)});
    ASSERT_TRUE(EventuallyLogged(log, "Temperature of oven was updated: 180"));
    relay.scenes.engine.Tick(0.02f);
    EXPECT_EQ(relay.scenes.stove->temperature, 180.0f);
    // One event, one line: a handler of the first kitchen that still answered would log a second.
    EXPECT_EQ(log.Count("event_set_temperature_oven"), 1);
}

}  // namespace
