#include "apps/remote/RemoteCommandParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace remote {
namespace {

using protocol::NetEvent;
using protocol::NetValue;
using Words = std::vector<std::string>;

NetEvent Event(const char* name, std::vector<NetValue> data) {
    return {name, std::move(data)};
}

TEST(RemoteCommandParser, MakesTheEventsTheHeadsetReads) {
    struct Case {
        Words words;
        NetEvent expected;
    };
    const Case cases[] = {
        {{"oven", "200"}, Event("event_set_temperature_oven", {NetValue(200)})},
        {{"oven", "-40"}, Event("event_set_temperature_oven", {NetValue(-40)})},
        {{"oven", "2147483647"},
         Event("event_set_temperature_oven", {NetValue(std::numeric_limits<std::int32_t>::max())})},
        {{"elevator", "fridge"}, Event("event_set_elevator_state", {NetValue(0)})},
        {{"elevator", "ice"}, Event("event_set_elevator_state", {NetValue(1)})},
        {{"elevator", "kebap"}, Event("event_set_elevator_state", {NetValue(2)})},
        {{"elevator", "Kebap"}, Event("event_set_elevator_state", {NetValue(2)})},
        {{"elevator", "7"}, Event("event_set_elevator_state", {NetValue(7)})},
        {{"progress", "3"}, Event("event_set_gameprogress", {NetValue(3)})},
        {{"refill"}, Event("event_refill_recipe", {})},
        {{"light", "0.5"}, Event("event_light_value", {NetValue(0.5f)})},
        {{"light", "0"}, Event("event_light_value", {NetValue(0.0f)})},
        {{"light", "1"}, Event("event_light_value", {NetValue(1.0f)})},
        {{"send", "message", "s:hi", "null", "i:-1", "f:2.5"},
         Event("message", {NetValue("hi"), NetValue(), NetValue(-1), NetValue(2.5f)})},
        {{"send", "bare"}, Event("bare", {})},
        // The name is taken as it is, even a command's.
        {{"send", "oven", "i:1"}, Event("oven", {NetValue(1)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
        const auto parsed = RemoteCommandParser::Parse(c.words);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(parsed.events.size(), 1u);
        // Values compare with their kinds: an integer that came out a float fails here.
        EXPECT_EQ(parsed.events[0], c.expected);
    }
}

TEST(RemoteCommandParser, ChainsCommandsInOrder) {
    const auto parsed = RemoteCommandParser::Parse(Words{
        "oven", "180", "send", "message", "s:a", "refill", "light", "0.25", "elevator", "ice"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<NetEvent> expected = {
        Event("event_set_temperature_oven", {NetValue(180)}),
        Event("message", {NetValue("a")}),
        Event("event_refill_recipe", {}),
        Event("event_light_value", {NetValue(0.25f)}),
        Event("event_set_elevator_state", {NetValue(1)}),
    };
    EXPECT_EQ(parsed.events, expected);
    EXPECT_TRUE(RemoteCommandParser::Parse(Words{}).events.empty());
}

TEST(RemoteCommandParser, RefusesWrongWordsNamingTheCommand) {
    struct Case {
        Words words;
        const char* message;
    };
    const Case cases[] = {
        {{"oven"}, "oven needs a whole number of degrees"},
        {{"oven", "200.5"}, "oven needs a whole number of degrees (a 32-bit integer), not 200.5"},
        {{"oven", "hot"}, "not hot"},
        {{"oven", "2147483648"}, "not 2147483648"},
        {{"oven", "refill"}, "oven needs a whole number of degrees"},
        {{"progress", "1e3"}, "progress needs a whole stage number (a 32-bit integer), not 1e3"},
        {{"elevator", "lift"}, "elevator needs fridge, ice, kebap or a state number, not lift"},
        {{"elevator"}, "elevator needs fridge, ice, kebap or a state number"},
        {{"light", "bright"}, "light needs a brightness such as 0.5 (a finite 32-bit float)"},
        {{"light", "NaN"}, "not NaN"},
        {{"light", "Infinity"}, "not Infinity"},
        {{"send"}, "send needs an event NAME"},
        {{"send", "message", "5"}, "an argument is i:INT32, f:FLOAT32, s:TEXT or null, not 5"},
        {{"send", "message", "i:x"}, "not a 32-bit integer: i:x"},
        {{"send", "message", "f:y"}, "not a 32-bit float: f:y"},
        {{"send", "\xFF"}, "not valid UTF-8"},
        {{"fly", "1"}, "unknown command fly"},
        // The terminal sees the escaped word, not its control characters.
        {{"\x1b[2J"}, "unknown command \\x1b[2J"},
        {{"refill", "2"}, "unknown command 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto parsed = RemoteCommandParser::Parse(c.words);
        EXPECT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.events.empty());
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
    // One wrong command spoils the whole line: nothing of it is sent.
    EXPECT_TRUE(RemoteCommandParser::Parse(Words{"refill", "oven", "x"}).events.empty());
}

}  // namespace
}  // namespace remote
