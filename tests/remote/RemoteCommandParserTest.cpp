/*
 * Checks the step from command words to events. RemoteCommandParser::Parse takes a flat list of
 * words, and optionally settings for the last stage and for forcing, and gives back either the
 * events in order or an error with no events. The tests go from single commands to chains, then to
 * refusals and last to the settings. Expected events are built with kinds as well as values,
 * because a right number of the wrong kind is of no use to the headset.
 */
#include "apps/remote/RemoteCommandParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace remote {
namespace {

using protocol::NetEvent;
using protocol::NetValue;
using Words = std::vector<std::string>;

// Data passed as {} becomes an empty list, never an absent one, which is what refill and a bare
// send are expected to produce.
NetEvent Event(const char* name, std::vector<NetValue> data) {
    return {name, std::move(data)};
}

TEST(RemoteCommandParser, MakesTheEventsTheHeadsetReads) {
    struct Case {
        Words words;
        NetEvent expected;
    };
    // The kind comes from the command and not from how the number is typed: "light 0" and "light
    // 1" have to become Singles, while "oven 0" is an Int32. Both ends of each range are accepted:
    // 0 and 300 degrees, states 0 and 2, stages 0 and 3, brightness 0 and 1. The name Kebap shows
    // that capitals do not matter there.
    const Case cases[] = {
        {{"oven", "200"}, Event("event_set_temperature_oven", {NetValue(200)})},
        {{"oven", "0"}, Event("event_set_temperature_oven", {NetValue(0)})},
        {{"oven", "300"}, Event("event_set_temperature_oven", {NetValue(300)})},
        {{"elevator", "fridge"}, Event("event_set_elevator_state", {NetValue(0)})},
        {{"elevator", "ice"}, Event("event_set_elevator_state", {NetValue(1)})},
        {{"elevator", "kebap"}, Event("event_set_elevator_state", {NetValue(2)})},
        {{"elevator", "Kebap"}, Event("event_set_elevator_state", {NetValue(2)})},
        {{"elevator", "2"}, Event("event_set_elevator_state", {NetValue(2)})},
        {{"elevator", "0"}, Event("event_set_elevator_state", {NetValue(0)})},
        {{"progress", "3"}, Event("event_set_gameprogress", {NetValue(3)})},
        {{"progress", "0"}, Event("event_set_gameprogress", {NetValue(0)})},
        {{"refill"}, Event("event_refill_recipe", {})},
        {{"light", "0.5"}, Event("event_light_value", {NetValue(0.5f)})},
        {{"light", "0"}, Event("event_light_value", {NetValue(0.0f)})},
        {{"light", "1"}, Event("event_light_value", {NetValue(1.0f)})},
        {{"send", "message", "s:hi", "null", "i:-1", "f:2.5"},
         Event("message", {NetValue("hi"), NetValue(), NetValue(-1), NetValue(2.5f)})},
        {{"send", "bare"}, Event("bare", {})},
        // The name is taken as it is, even a command's.
        {{"send", "oven", "i:1"}, Event("oven", {NetValue(1)})},
        // A known event with the kinds and values the kitchen uses, and more it does not read.
        {{"send", "event_set_temperature_oven", "i:250"},
         Event("event_set_temperature_oven", {NetValue(250)})},
        {{"send", "event_light_value", "f:0.5", "s:extra"},
         Event("event_light_value", {NetValue(0.5f), NetValue("extra")})},
        {{"send", "submit_rating", "i:1"}, Event("submit_rating", {NetValue(1)})},
        {{"send", "event_refill_recipe", "f:1.5"}, Event("event_refill_recipe", {NetValue(1.5f)})},
    };
    for (const auto& c : cases) {
        // The second word is added only if there is one, since refill stands alone; a row always
        // has a first word.
        SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
        const auto parsed = RemoteCommandParser::Parse(c.words);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // Stops the test before events[0] is read from an empty list.
        ASSERT_EQ(parsed.events.size(), 1u);
        // Values compare with their kinds: an integer that came out a float fails here.
        EXPECT_EQ(parsed.events[0], c.expected);
    }
}

TEST(RemoteCommandParser, ChainsCommandsInOrder) {
    // Nothing separates the commands, so each must take exactly its own words. send is the one
    // with a variable number: here it takes s:a as an argument and leaves refill to start the next
    // command.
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
    // Compares the whole list, so an event that is lost, doubled or out of order fails as well as
    // a wrong one.
    EXPECT_EQ(parsed.events, expected);
    EXPECT_TRUE(RemoteCommandParser::Parse(Words{}).events.empty());
}

TEST(RemoteCommandParser, RefusesWrongWordsNamingTheCommand) {
    struct Case {
        Words words;
        const char* message;
    };
    // The two large oven numbers fail for different reasons: 2147483648 does not fit an Int32,
    // while 2147483647 does and is only out of range. "oven refill" shows that a command's name is
    // not skipped over when a number is due. NaN needs a row of its own because it compares false
    // with everything, so a test for "below 0 or above 1" alone would let it through. refill takes
    // no argument, so the 2 after it is read as the next command.
    const Case cases[] = {
        {{"oven"}, "oven needs a whole number of degrees from 0 to 300"},
        {{"oven", "200.5"}, "oven needs a whole number of degrees from 0 to 300, not 200.5"},
        {{"oven", "hot"}, "not hot"},
        {{"oven", "2147483648"}, "not 2147483648"},
        {{"oven", "refill"}, "oven needs a whole number of degrees"},
        // Values the kitchen has no use for, with the range in the message.
        {{"oven", "-40"}, "oven needs a whole number of degrees from 0 to 300, not -40"},
        {{"oven", "301"}, "oven needs a whole number of degrees from 0 to 300, not 301"},
        {{"oven", "2147483647"}, "from 0 to 300, not 2147483647"},
        {{"progress", "1e3"},
         "progress needs a whole stage number from 0 to 3 (--last-stage sets the last), not 1e3"},
        {{"progress", "4"}, "progress needs a whole stage number from 0 to 3"},
        {{"progress", "-1"}, "from 0 to 3 (--last-stage sets the last), not -1"},
        {{"elevator", "lift"},
         "elevator needs fridge, ice, kebap or a state number from 0 to 2, not lift"},
        {{"elevator", "3"}, "or a state number from 0 to 2, not 3"},
        {{"elevator", "-1"}, "or a state number from 0 to 2, not -1"},
        {{"elevator"}, "elevator needs fridge, ice, kebap or a state number"},
        {{"light", "bright"}, "light needs a brightness from 0 to 1, such as 0.5, not bright"},
        {{"light", "1.5"}, "light needs a brightness from 0 to 1, such as 0.5, not 1.5"},
        {{"light", "-0.1"}, "not -0.1"},
        {{"light", "NaN"}, "not NaN"},
        {{"light", "Infinity"}, "not Infinity"},
        // send holds a known event to the kinds the headset reads and to the same ranges.
        {{"send", "event_set_temperature_oven", "f:3.5"},
         "send event_set_temperature_oven: data[0] must be Int32, not Single, which the headset "
         "cannot use (--force sends it anyway, and the relay refuses it)"},
        {{"send", "event_light_value", "i:1"},
         "send event_light_value: data[0] must be Single, not Int32"},
        {{"send", "event_set_elevator_state"},
         "send event_set_elevator_state: data[0] must be Int32, and data is empty"},
        {{"send", "submit_rating", "null"}, "data[0] must be Int32, not Null"},
        {{"send", "event_set_temperature_oven", "i:301"},
         "send event_set_temperature_oven: i:301 is outside 0 to 300 degrees (--force sends it "
         "anyway)"},
        {{"send", "event_set_elevator_state", "i:3"}, "i:3 is outside 0 to 2 (fridge, ice, kebap)"},
        {{"send", "event_set_gameprogress", "i:4"},
         "i:4 is outside the stages 0 to 3 (--last-stage sets the last)"},
        {{"send", "event_light_value", "f:2"}, "send event_light_value: f:2 is outside 0 to 1"},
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
    // The message serves as the row's label in a failure, since several rows share the same first
    // word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto parsed = RemoteCommandParser::Parse(c.words);
        EXPECT_FALSE(parsed.ok());
        // An error and events never come together in these rows, so a caller cannot send half of a
        // refused line.
        EXPECT_TRUE(parsed.events.empty());
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
    // One wrong command spoils the whole line: nothing of it is sent.
    EXPECT_TRUE(RemoteCommandParser::Parse(Words{"refill", "oven", "x"}).events.empty());
}

TEST(RemoteCommandParser, TheLastStageIsASettingAndForceLetsSendThroughAsItIs) {
    // Parse takes the settings as a second argument; the calls without it use the defaults, where
    // the last stage is 3 and nothing is forced.
    RemoteCommandParser::Settings longer;
    longer.lastStage = 5;
    // Stage 5 would be refused under the defaults; here it is the last one accepted, and 6 is the
    // first one refused.
    EXPECT_EQ(RemoteCommandParser::Parse(Words{"progress", "5"}, longer).events,
              (std::vector<NetEvent>{Event("event_set_gameprogress", {NetValue(5)})}));
    // The range in the message follows the setting too: it ends at 5, not at the default 3.
    EXPECT_NE(RemoteCommandParser::Parse(Words{"progress", "6"}, longer)
                  .error.find("progress needs a whole stage number from 0 to 5"),
              std::string::npos);

    RemoteCommandParser::Settings forced;
    forced.force = true;
    // Each of the three sends breaks another check: f:3.5 is a Single where an Int32 is due, 9
    // lies past the last stage 3, and event_light_value has no argument at all. Without force the
    // first alone would refuse the whole line.
    const auto parsed = RemoteCommandParser::Parse(
        Words{"send", "event_set_temperature_oven", "f:3.5", "send", "event_set_gameprogress",
              "i:9", "send", "event_light_value"},
        forced);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Forcing skips the checks but repairs nothing: 3.5 stays a Single, and the missing brightness
    // stays an empty list.
    EXPECT_EQ(parsed.events, (std::vector<NetEvent>{
                                 Event("event_set_temperature_oven", {NetValue(3.5f)}),
                                 Event("event_set_gameprogress", {NetValue(9)}),
                                 Event("event_light_value", {}),
                             }));
    // The commands that name the kitchen's controls keep their ranges.
    EXPECT_FALSE(RemoteCommandParser::Parse(Words{"oven", "500"}, forced).ok());
}

}  // namespace
}  // namespace remote
