/*
 * Pins the one-line text that the remote shows for an event from the room, mostly by comparing
 * whole lines for equality. Events go through ReceivedEventText::Line: one table holds names that
 * have a wording of their own, a second the generic form that takes the rest. The last two tests
 * turn to escaping, first through Line and then in TerminalText directly, where LineWords::Split
 * has to undo what TerminalText::Word wrote. The tests share no state, so their order does not
 * matter.
 */
#include "apps/remote/ReceivedEventText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "apps/remote/LineWords.h"
#include "apps/remote/TerminalText.h"

namespace remote {
namespace {

using protocol::NetEvent;
using protocol::NetValue;

TEST(ReceivedEventText, NamesWhatTheHeadsetReports) {
    struct Case {
        NetEvent event;
        const char* line;
    };
    // The number stays visible behind the wording, so a rating without a name is still told apart:
    // 9 gives "rating unknown (9)" and -1 gives "rating unknown (-1)".
    const Case cases[] = {
        {{"submit_rating", std::vector<NetValue>{NetValue(1)}}, "rating happy (1)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(2)}}, "rating meh (2)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(0)}}, "rating empty (0)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(3)}}, "rating sad (3)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(4)}}, "rating printing-request (4)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(9)}}, "rating unknown (9)"},
        {{"submit_rating", std::vector<NetValue>{NetValue(-1)}}, "rating unknown (-1)"},
        {{"event_set_gameprogress", std::vector<NetValue>{NetValue(3)}}, "progress 3"},
        {{"event_answer_call", std::vector<NetValue>{NetValue(0)}}, "call answered"},
        {{"room_player_joined", std::vector<NetValue>{NetValue(2)}},
         "player joined (2 in the room)"},
        {{"room_player_left", std::vector<NetValue>{NetValue(1)}}, "player left (1 in the room)"},
        {{"room_closed", std::vector<NetValue>{NetValue("creator_left")}},
         "room closed (creator_left)"},
        {{"event_refused", std::vector<NetValue>{NetValue("event_set_temperature_oven"),
                                                 NetValue("data[0] must be Int32, not Single")}},
         "refused event_set_temperature_oven: data[0] must be Int32, not Single"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReceivedEventText::Line(c.event), c.line);
    }
}

TEST(ReceivedEventText, AnythingElseInTheGenericForm) {
    struct Case {
        NetEvent event;
        const char* line;
    };
    // The prefix follows the kind of the value, not its look: Int32 7 is i:7 and Single 1.0 is
    // f:1. Text is quoted only where it needs it, so x stays s:x. An empty data list prints
    // nothing after the name, while absent data (nullopt) prints "(no data)".
    const Case cases[] = {
        {{"custom",
          std::vector<NetValue>{NetValue(7), NetValue(0.5f), NetValue("two words"), NetValue(),
                                NetValue::Double(2.25), NetValue::Boolean(true)}},
         "event custom i:7 f:0.5 s:\"two words\" null Double:2.25 Boolean:True"},
        {{"custom", std::vector<NetValue>{}}, "event custom"},
        {{"custom", std::nullopt}, "event custom (no data)"},
        {{std::nullopt, std::vector<NetValue>{NetValue(1)}}, "event (no name) i:1"},
        // A known name whose data the headset would not send is shown as it came.
        {{"submit_rating", std::vector<NetValue>{NetValue(1.0f)}}, "event submit_rating f:1"},
        {{"event_set_gameprogress", std::vector<NetValue>{NetValue(1), NetValue(2)}},
         "event event_set_gameprogress i:1 i:2"},
        {{"room_closed", std::vector<NetValue>{NetValue(1)}}, "event room_closed i:1"},
        {{"event_set_gameprogress", std::nullopt}, "event event_set_gameprogress (no data)"},
        {{"event_refused", std::vector<NetValue>{NetValue("x")}}, "event event_refused s:x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReceivedEventText::Line(c.event), c.line);
    }
}

TEST(ReceivedEventText, APeerCannotDriveTheTerminal) {
    // \xC2\x9B is valid UTF-8 for a control character above 0x7F, so it has to be escaped although
    // its bytes are well formed. The literal breaks off before b because a hex escape swallows
    // every hex digit that follows it, and b is one.
    const NetEvent event("\x1b]0;owned\x07", std::vector<NetValue>{NetValue("a\x1b[2J\xC2\x9B"
                                                                            "b")});
    const std::string line = ReceivedEventText::Line(event);
    EXPECT_EQ(line, "event \"\\x1b]0;owned\\x07\" s:\"a\\x1b[2J\\xc2\\x9bb\"");
    // The cast matters where char is signed: a byte above 0x7F would be negative there and count
    // as below 0x20.
    for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
}

TEST(TerminalText, EscapesControlsAndReadsBackAsOneWord) {
    // Well-formed UTF-8 text passes through unchanged; only controls, backslashes and broken bytes
    // are rewritten.
    EXPECT_EQ(TerminalText::Escape("plain \xC3\xA9t\xC3\xA9"), "plain \xC3\xA9t\xC3\xA9");
    // The backslash itself is doubled, so text that already contains something like \x09 cannot be
    // mistaken for an escaped tab.
    EXPECT_EQ(TerminalText::Escape("a\\b\tc\x7F"), "a\\\\b\\x09c\\x7f");
    // Not UTF-8: each byte above 0x7F shows as its value.
    EXPECT_EQ(TerminalText::Escape("\xFF\xC3"), "\\xff\\xc3");
    // A word with blanks, quotes or backslashes splits back as it was on an input line.
    for (const std::string text : {"two words", "say \"hi\"", "back\\slash", "", "plain"}) {
        SCOPED_TRACE(text);
        // The s: prefix gives the word the shape of a send argument. The empty text is the edge
        // case: it must still come back as the single word "s:".
        const auto split = LineWords::Split("s:" + TerminalText::Word(text));
        ASSERT_TRUE(split.ok());
        ASSERT_EQ(split.words.size(), 1u);
        EXPECT_EQ(split.words[0], "s:" + text);
    }
}

}  // namespace
}  // namespace remote
