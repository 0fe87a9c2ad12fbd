/*
 * Checks the text of log lines: first the key=value form and its quoting, then the timestamp that
 * RelayLog adds before handing a line to its sink.
 */
#include "apps/relay/LogLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/relay/RelayLog.h"

namespace relay {
namespace {

TEST(LogLineTest, WritesKeyValuePairsInOrder) {
    EXPECT_EQ(LogLine("connected").Add("conn", 7).Add("peer", "127.0.0.1:5000").Text(),
              "event=connected conn=7 peer=127.0.0.1:5000");
}

TEST(LogLineTest, QuotesValuesThatWouldSplitTheLine) {
    struct Case {
        std::string value;
        std::string written;
    };
    // A space, equals sign, quote, backslash or newline forces quoting, and so does an empty
    // value. The newline comes out as the four characters \x0a, keeping the entry on one line.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {"a=b", "\"a=b\""},
        {"say \"x\"", "\"say \\\"x\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak", "\"line\\x0abreak\""},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogLine("e").Add("k", c.value).Text(), "event=e k=" + c.written) << c.value;
}

TEST(RelayLogTest, PutsATimestampInFrontOfEachLine) {
    std::vector<std::string> lines;
    RelayLog log([&](std::string_view line) { lines.emplace_back(line); });
    log.Write(LogLine("stopped"));
    ASSERT_EQ(lines.size(), 1u);
    // ts=YYYY-MM-DDTHH:MM:SS.mmmZ event=stopped
    EXPECT_EQ(lines[0].substr(0, 3), "ts=");
    // Prefix, timestamp, space and event text make 41 characters, so Z sits at index 26 and the
    // event starts at 28.
    EXPECT_EQ(lines[0].size(), 3 + 24 + 1 + 13);
    EXPECT_EQ(lines[0][3 + 23], 'Z');
    EXPECT_EQ(lines[0].substr(28), "event=stopped");
}

}  // namespace
}  // namespace relay
