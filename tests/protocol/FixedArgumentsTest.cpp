#include "protocol/FixedArguments.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using protocol::FixedArgumentProblem;
using protocol::NetEvent;
using protocol::NetValue;
using Kind = NetValue::Kind;
using Values = std::vector<NetValue>;

TEST(FixedArguments, TheCatalogueFixesTheseKinds) {
    std::vector<std::pair<std::string, Kind>> table;
    for (const auto& fixed : protocol::FixedArguments())
        table.emplace_back(std::string(fixed.eventName), fixed.kind);
    EXPECT_EQ(table, (std::vector<std::pair<std::string, Kind>>{
                         {"room_request", Kind::Int32},
                         {"room_join", Kind::String},
                         {"event_answer_call", Kind::Int32},
                         {"event_set_gameprogress", Kind::Int32},
                         {"event_set_temperature_oven", Kind::Int32},
                         {"event_set_elevator_state", Kind::Int32},
                         {"event_light_value", Kind::Single},
                         {"submit_rating", Kind::Int32},
                     }));
    for (const auto& fixed : protocol::FixedArguments())
        EXPECT_EQ(protocol::FindFixedArgument(fixed.eventName), &fixed) << fixed.eventName;
    // Names the headset reads as text or not at all, and names compared exactly.
    for (const char* name :
         {"event_refill_recipe", "message", "room_request_answer", "room_join_answer",
          "room_player_joined", "EVENT_LIGHT_VALUE", "event_light_value ", ""})
        EXPECT_EQ(protocol::FindFixedArgument(name), nullptr) << name;
}

TEST(FixedArguments, AProblemNamesTheKindsAndNoValue) {
    struct Case {
        const char* label;
        NetEvent event;
        std::string problem;
    };
    const Case cases[] = {
        {"an integer temperature", NetEvent("event_set_temperature_oven", Values{NetValue(200)}),
         ""},
        {"a float brightness", NetEvent("event_light_value", Values{NetValue(0.5f)}), ""},
        {"a text room code", NetEvent("room_join", Values{NetValue("KXT94WQM")}), ""},
        {"more than the headset reads",
         NetEvent("event_set_gameprogress", Values{NetValue(2), NetValue("extra"), NetValue()}),
         ""},
        {"a float temperature", NetEvent("event_set_temperature_oven", Values{NetValue(3.5f)}),
         "data[0] must be Int32, not Single"},
        {"a text stage", NetEvent("event_set_gameprogress", Values{NetValue("3")}),
         "data[0] must be Int32, not String"},
        {"an integer brightness", NetEvent("event_light_value", Values{NetValue(1)}),
         "data[0] must be Single, not Int32"},
        {"a double brightness", NetEvent("event_light_value", Values{NetValue::Double(0.5)}),
         "data[0] must be Single, not Double"},
        {"a null rating", NetEvent("submit_rating", Values{NetValue()}),
         "data[0] must be Int32, not Null"},
        {"a Boolean elevator",
         NetEvent("event_set_elevator_state", Values{NetValue::Boolean(true)}),
         "data[0] must be Int32, not Boolean"},
        {"an empty array", NetEvent("event_answer_call", Values{}),
         "data[0] must be Int32, and data is empty"},
        {"no array", NetEvent("event_set_temperature_oven", std::nullopt),
         "data[0] must be Int32, and there is no data"},
        {"a name without fixed kinds", NetEvent("event_refill_recipe", Values{NetValue("x")}), ""},
        {"an unknown name", NetEvent("anything", std::nullopt), ""},
        {"no name", NetEvent(std::nullopt, Values{NetValue(1.5f)}), ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(FixedArgumentProblem(k.event), k.problem);
    }
}

}  // namespace
