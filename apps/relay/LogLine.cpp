/*
 * Builds a line by appending key=value pairs to one string, a blank between them. Values are
 * quoted where needed; keys go in as they are.
 */
#include "apps/relay/LogLine.h"

namespace relay {

namespace {

bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return true;
    for (const char c : value) {
        // Made unsigned because a plain char from 0x80 up can be negative, and UTF-8 bytes would
        // then pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '=' || c == '\\') return true;
    }
    return false;
}

void AppendQuoted(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            // High half first: a newline, 0x0A, comes out as \x0a.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

LogLine& LogLine::Add(std::string_view key, std::string_view value) {
    if (!text_.empty()) text_ += ' ';
    text_ += key;
    text_ += '=';
    if (NeedsQuotes(value))
        AppendQuoted(text_, value);
    else
        text_ += value;
    return *this;
}

}  // namespace relay
