/*
 * Checks how a typed line becomes words, first for lines that split and then for one that is
 * refused.
 */
#include "apps/remote/LineWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace remote {
namespace {

using Words = std::vector<std::string>;

TEST(LineWords, SplitsAtBlanksAndKeepsQuotedBlanks) {
    struct Case {
        const char* line;
        Words words;
    };
    // A # starts a comment only as the line's first non-blank character, so a#b stays whole. In
    // the "say" row the quoted part loses the backslash before a quote or another backslash, while
    // \n remains two characters. Outside quotes, a\b keeps its backslash.
    const Case cases[] = {
        {"oven 200", {"oven", "200"}},
        {"  light\t0.5  ", {"light", "0.5"}},
        {"refill\r", {"refill"}},
        {"", {}},
        {"   ", {}},
        {"# a comment: oven 9", {}},
        {"  #oven 9", {}},
        {"send a#b s:#", {"send", "a#b", "s:#"}},
        {"send message \"s:two words\"", {"send", "message", "s:two words"}},
        {"send message s:\"two  words\"", {"send", "message", "s:two  words"}},
        {"send m s:\"say \\\"hi\\\" \\\\ \\n\"", {"send", "m", "s:say \"hi\" \\ \\n"}},
        {"send m s:\"\"", {"send", "m", "s:"}},
        {"send m s:a\\b", {"send", "m", "s:a\\b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto split = LineWords::Split(c.line);
        EXPECT_TRUE(split.ok()) << split.error;
        EXPECT_EQ(split.words, c.words);
    }
}

TEST(LineWords, RefusesAnOpenQuote) {
    const auto split = LineWords::Split("send message \"s:two words");
    EXPECT_FALSE(split.ok());
    EXPECT_EQ(split.error, "a double quote is not closed");
    // A failed split gives no words, not even the finished "send" and "message".
    EXPECT_TRUE(split.words.empty());
}

}  // namespace
}  // namespace remote
