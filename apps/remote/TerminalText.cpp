/*
 * Escapes text byte by byte in one shared helper; Escape returns that as it is, while Word
 * compares it with the input to decide whether quotes are needed.
 */
#include "apps/remote/TerminalText.h"

#include "protocol/Utf8.h"

namespace remote {

namespace {

// The byte 0x1B comes out as \x1b. Taking it unsigned keeps both indexes within 0 to 15.
void Hex(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

std::string Escaped(std::string_view text, bool quoteToo) {
    // Decided for the whole text: a single invalid byte makes every byte from 0x80 up come out as
    // \xNN.
    const bool utf8 = protocol::IsValidUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F are C1 controls (CSI among them): C2 80 .. C2 9F in UTF-8.
        const bool c1 = utf8 && c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // C2 85 becomes \xc2\x85, with ++i consuming the second byte, while C2 A0 is above the
        // range and stays.
        if (c1) {
            Hex(out, c);
            Hex(out, static_cast<unsigned char>(text[++i]));
        } else if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) {
            Hex(out, c);
        } else if (c == '\\' || (quoteToo && c == '"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string TerminalText::Escape(std::string_view text) {
    return Escaped(text, false);
}

std::string TerminalText::Word(std::string_view text) {
    const std::string plain = Escaped(text, false);
    const bool oneWord = plain == text && text.find_first_of(" \t\"") == std::string_view::npos;
    if (oneWord) return plain;
    // Escapes the original text again, not plain, whose backslashes would be doubled twice: a"b
    // becomes "a\"b".
    return "\"" + Escaped(text, true) + "\"";
}

}  // namespace remote
