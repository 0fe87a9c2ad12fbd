/*
 * Runs IsValidUtf8 over two tables of labelled byte strings, one it must accept and one it must
 * refuse, then over a 24-byte ASCII run broken at each position in turn. The checks are EXPECTs,
 * so a bad row does not hide the rows after it, and SCOPED_TRACE names the row that failed.
 */
#include "protocol/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using protocol::IsValidUtf8;

struct Utf8Case {
    const char* label;
    // A string built from a plain literal ends at its first NUL, so a row holding one needs the
    // length constructor, as the "NUL" row does.
    std::string bytes;
};

TEST(Utf8, AcceptsWellFormedText) {
    const Utf8Case cases[] = {
        {"empty", ""},
        {"ASCII", "room_request"},
        {"NUL", std::string(1, '\0')},
        {"lowest two-byte, U+0080", "\xC2\x80"},
        {"two bytes, e acute", "\xC3\xA9"},
        {"lowest three-byte, U+0800", "\xE0\xA0\x80"},
        {"euro sign", "\xE2\x82\xAC"},
        {"just below the surrogates, U+D7FF", "\xED\x9F\xBF"},
        {"just above the surrogates, U+E000", "\xEE\x80\x80"},
        {"lowest four-byte, U+10000", "\xF0\x90\x80\x80"},
        {"highest code point, U+10FFFF", "\xF4\x8F\xBF\xBF"},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(IsValidUtf8(c.bytes));
        EXPECT_TRUE(IsValidUtf8(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())));
    }
}

TEST(Utf8, RefusesEverythingElse) {
    // Overlong rows spell a value that fits in fewer bytes: C1 BF would decode to 0x7F, which is
    // one byte. F4 90 80 80 would be 0x110000, one past the last code point.
    const Utf8Case cases[] = {
        {"lone continuation byte", "\x80"},
        {"lead byte at the end", "a\xC3"},
        {"three-byte sequence cut off", "\xE2\x82"},
        {"four-byte sequence cut off", "\xF0\x9F\x98"},
        {"lead byte followed by ASCII", "\xC3("},
        {"overlong NUL", "\xC0\x80"},
        {"overlong two-byte", "\xC1\xBF"},
        {"overlong three-byte", "\xE0\x80\x80"},
        {"overlong four-byte", "\xF0\x80\x80\x80"},
        {"high surrogate, U+D800", "\xED\xA0\x80"},
        {"low surrogate, U+DFFF", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"byte FF", "\xFF"},
        {"bad byte after good text", "caf\xC3\xA9\xFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
    }
}

// Runs of ASCII are checked a word at a time: a byte that is not ASCII must be looked at
// wherever it falls in or after such a word.
TEST(Utf8, LooksAtEveryByteOfLongAsciiRuns) {
    for (std::size_t at = 0; at < 24; ++at) {
        SCOPED_TRACE(at);
        std::string text(24, 'a');
        text[at] = '\xFF';  // never valid
        EXPECT_FALSE(IsValidUtf8(text));
        // One byte becomes two, so the text is now 25 long; at 7 the pair fills bytes 7 and 8.
        text.replace(at, 1, "\xC3\xA9");  // e acute
        EXPECT_TRUE(IsValidUtf8(text));
        // Leaves C3 followed by 'a', or, when at is 23, C3 as the last byte.
        text.erase(at + 1, 1);  // its lead byte alone
        EXPECT_FALSE(IsValidUtf8(text));
    }
}

}  // namespace
