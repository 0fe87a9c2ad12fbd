#include "protocol/EventJson.h"

#include <cmath>
#include <string_view>

namespace protocol {

namespace {

using Kind = NetValue::Kind;

// Bytes from 0x80 up pass through unchanged, so the output is valid UTF-8 only if the input was.
// Escaping every control character also keeps a line break in a name from splitting the line.
void JsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        // Needed for the range test and the table index below, since a plain char may be negative.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void JsonValue(std::string& out, const NetValue& v) {
    switch (v.kind()) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Boolean:
            out += v.AsBoolean() ? "true" : "false";
            return;
        case Kind::Byte:
        case Kind::SByte:
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64:
        case Kind::UInt16:
        case Kind::UInt32:
        case Kind::UInt64:
            out += v.ToString();
            return;
        case Kind::Single:
        case Kind::Double: {
            // The widened value serves only the finiteness test; the text comes from the element
            // itself.
            const double d =
                v.kind() == Kind::Single ? static_cast<double>(v.AsSingle()) : v.AsDouble();
            // JSON has no NaN or infinities: those go as their text.
            if (std::isfinite(d))
                out += v.ToString();
            else
                JsonString(out, v.ToString());
            return;
        }
        default:
            // Kinds without a case above, strings among them, are quoted and escaped.
            JsonString(out, v.ToString());
            return;
    }
}

}  // namespace

std::string EventToJson(const NetEvent& event) {
    std::string out = "{\"eventName\":";
    if (event.eventName)
        JsonString(out, *event.eventName);
    else
        out += "null";
    out += ",\"data\":";
    if (!event.data) {
        out += "null";
    } else {
        out += '[';
        bool first = true;
        for (const NetValue& v : *event.data) {
            if (!first) out += ',';
            first = false;
            out += "{\"type\":\"";
            // Goes in unescaped, so a kind's name must contain no quote or backslash.
            out += v.KindName();
            out += "\",\"value\":";
            JsonValue(out, v);
            out += '}';
        }
        out += ']';
    }
    out += '}';
    return out;
}

}  // namespace protocol
