#include "protocol/EventFromJson.h"

#include <gtest/gtest.h>

#include <limits>

#include "protocol/EventJson.h"
#include "protocol/JsonError.h"

namespace {

using protocol::EventFromJson;
using protocol::EventToJson;
using protocol::JsonError;
using protocol::NetEvent;
using protocol::NetValue;

// Gives an event whose data is present and holds one value, unlike the empty list and the
// std::nullopt used elsewhere in the tables.
NetEvent One(const char* name, NetValue value) {
    return NetEvent(name, std::vector<NetValue>{std::move(value)});
}

TEST(EventFromJson, ReadsTheRemoteControlEvents) {
    struct Case {
        const char* json;
        NetEvent event;
    };
    const Case cases[] = {
        {R"({"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200}]})",
         One("event_set_temperature_oven", NetValue(200))},
        {R"({"eventName":"event_set_elevator_state","data":[{"type":"Int32","value":2}]})",
         One("event_set_elevator_state", NetValue(2))},
        {R"({"eventName":"event_refill_recipe","data":[]})",
         NetEvent("event_refill_recipe", std::vector<NetValue>{})},
        {R"({"eventName":"event_light_value","data":[{"type":"Single","value":0.25}]})",
         One("event_light_value", NetValue(0.25f))},
        {R"({"eventName":"room_join","data":[{"type":"String","value":"KXT94WQM"}]})",
         One("room_join", NetValue("KXT94WQM"))},
        // Blanks, members in the other order, value before type.
        {" { \"data\" : [ { \"value\" : -7 , \"type\" : \"Int32\" } ] , \"eventName\" : \"e\" } \n",
         One("e", NetValue(-7))},
        {R"({"eventName":null,"data":null})", NetEvent(std::nullopt, std::nullopt)},
        {R"({"eventName":"e","data":[{"type":"Null","value":null}]})", One("e", NetValue())},
        {R"({"eventName":"e","data":[{"type":"Int32","value":-2147483648}]})",
         One("e", NetValue(std::numeric_limits<std::int32_t>::min()))},
        {R"({"eventName":"e","data":[{"type":"Single","value":1}]})", One("e", NetValue(1.0f))},
        {R"({"eventName":"e","data":[{"type":"Single","value":-1.5e2}]})",
         One("e", NetValue(-150.0f))},
        {R"({"eventName":"e","data":[{"type":"Boolean","value":false}]})",
         One("e", NetValue::Boolean(false))},
        {R"({"eventName":"e","data":[{"type":"UInt64","value":18446744073709551615}]})",
         One("e", NetValue::UInt64(18446744073709551615ULL))},
        {R"({"eventName":"e","data":[{"type":"Byte","value":255}]})",
         One("e", NetValue::Byte(255))},
        {R"({"eventName":"e\u00e9\ud83d\ude00\"\\\/\n","data":[]})",
         NetEvent("e\xC3\xA9\xF0\x9F\x98\x80\"\\/\n", std::vector<NetValue>{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EventFromJson(c.json), c.event);
    }
}

TEST(EventFromJson, ReadsBackWhatEventToJsonWrites) {
    // 4000000000 is above the Int32 maximum of 2147483647, 0.1f needs enough digits to come back
    // as the same float, and the byte 0x01 has to be escaped to be legal in a JSON string.
    const NetEvent events[] = {
        NetEvent("a\x01\x7f\"",
                 std::vector<NetValue>{NetValue(3), NetValue(0.1f), NetValue("x"), NetValue(),
                                       NetValue::Double(-1e300), NetValue::Int64(-9),
                                       NetValue::SByte(-8), NetValue::Int16(-300),
                                       NetValue::UInt16(9), NetValue::UInt32(4000000000U)}),
        NetEvent(std::nullopt, std::nullopt),
    };
    for (const auto& event : events) EXPECT_EQ(EventFromJson(EventToJson(event)), event);
}

TEST(EventFromJson, RefusesWhatIsNotAnEvent) {
    struct Case {
        const char* json;
        const char* reason;  // a part of the message
    };
    // A reason names the point where parsing stops. In 01 the number ends after the 0, so the 1 is
    // met where '}' should be; after the comma in [],} another member name must begin, hence the
    // expected quote. Errors about an argument's own members carry its index, as in data[0].
    const Case cases[] = {
        {"", "unexpected end"},
        {"[]", "expected '{'"},
        {R"({"eventName":"e"})", "no \"data\""},
        {R"({"data":[]})", "no \"eventName\""},
        {R"({"eventName":"e","data":[],"extra":1})", "unknown member"},
        {R"({"eventName":"e","eventName":"f","data":[]})", "given twice"},
        {R"({"eventName":"e","data":[]} {})", "text after the event"},
        {R"({"eventName":"e","data":[],})", "expected '\"'"},
        {R"({"eventName":7,"data":[]})", "must be a string"},
        {R"({"eventName":"e","data":{}})", "expected '['"},
        {R"({"eventName":"e","data":[1]})", "expected '{'"},
        {R"({"eventName":"e","data":[{"type":"Int32"}]})", "data[0]: no \"value\""},
        {R"({"eventName":"e","data":[{"value":1}]})", "data[0]: no \"type\""},
        {R"({"eventName":"e","data":[{"type":"Int32","value":1,"x":2}]})", "unknown member"},
        {R"({"eventName":"e","data":[{"type":"Int32","value":[1]}]})", "must be null"},
        {R"({"eventName":"e","data":[{"type":"Int32","value":01}]})", "expected '}'"},
        {R"({"eventName":"e","data":[{"type":"Int32","value":1.}]})", "digits after"},
        {R"({"eventName":"e","data":[{"type":"Int32","value":+1}]})", "expected a value"},
        {R"({"eventName":"e","data":[{"type":"Int32","value":NaN}]})", "expected a value"},
        {"{\"eventName\":\"a\x01\",\"data\":[]}", "control character"},
        {"{\"eventName\":\"\xC3\",\"data\":[]}", "not UTF-8"},
        {R"({"eventName":"\x41","data":[]})", "unknown escape"},
        {R"({"eventName":"\ud800","data":[]})", "lone surrogate"},
        {R"({"eventName":"\udc00","data":[]})", "lone surrogate"},
        {R"({"eventName":"\u12g4","data":[]})", "bad \\u escape"},
        {R"({"eventName":"abc)", "unterminated string"},
        {R"({"eventName":"e","data":[{"type":"Decimal","value":"1"}]})", "unsupported type"},
        {R"({"eventName":"e","data":[{"type":"Object","value":1}]})", "unsupported type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The exception is caught by hand because its message has to be examined. ADD_FAILURE
        // records an accepted text without leaving the loop, so the cases after it still run.
        try {
            EventFromJson(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// The kinds the headset reads convert nothing: a value that does not fit its declared kind is
// refused here rather than passed on as something else.
TEST(EventFromJson, RefusesValuesThatDoNotFitTheirKind) {
    // Several integers lie one step outside their kind: 2147483648 is 2^31, 256 is one above a
    // Byte, -129 one below an SByte. 1e39 exceeds the largest float, about 3.4e38, and 1e309 the
    // largest double, about 1.8e308; neither may turn into infinity. 1e2 equals 100 yet is
    // refused, because for Int32 the spelling counts as well as the amount.
    const char* values[] = {
        R"({"type":"Int32","value":2147483648})",
        R"({"type":"Int32","value":-2147483649})",
        R"({"type":"Int32","value":1.5})",
        R"({"type":"Int32","value":1e2})",
        R"({"type":"Int32","value":"200"})",
        R"({"type":"Int32","value":null})",
        R"({"type":"Int32","value":true})",
        R"({"type":"Single","value":"0.5"})",
        R"({"type":"Single","value":1e39})",
        R"({"type":"Double","value":1e309})",
        R"({"type":"String","value":5})",
        R"({"type":"Null","value":0})",
        R"({"type":"Boolean","value":1})",
        R"({"type":"Byte","value":256})",
        R"({"type":"SByte","value":-129})",
        R"({"type":"UInt32","value":-1})",
        R"({"type":"UInt64","value":18446744073709551616})",
        R"({"type":"Int64","value":9223372036854775808})",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const std::string json = std::string(R"({"eventName":"e","data":[)") + value + "]}";
        try {
            EventFromJson(json);
            ADD_FAILURE() << "accepted";
        } catch (const JsonError& error) {
            EXPECT_NE(std::string(error.what()).find("data[0]: value does not fit"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(EventFromJson, CutAtEveryLengthIsRefused) {
    const std::string json =
        R"({"eventName":"event_light_value","data":[{"type":"Single","value":0.5}]})";
    // Stops before size() because the full text is a valid event. A shorter prefix lacks at least
    // the closing brace, so it must be refused wherever the cut falls, including n = 0, the empty
    // text.
    for (std::size_t n = 0; n < json.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(EventFromJson(std::string_view(json).substr(0, n)), JsonError);
    }
}

}  // namespace
