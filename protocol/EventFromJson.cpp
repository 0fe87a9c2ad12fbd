#include "protocol/EventFromJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "protocol/JsonError.h"
#include "protocol/Utf8.h"

namespace protocol {

namespace {

using Kind = NetValue::Kind;

// A "value" member as read, before its "type" (which may come after it) says what it must be.
struct Number {
    // A view into the text being parsed, not a copy, so a Number must not outlive that text.
    std::string_view token;
    bool whole = true;  // no fraction, no exponent
};
using Scalar = std::variant<std::nullptr_t, bool, Number, std::string>;

// Reads the fixed shape of an event; every fetch checks what is left.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The position counts from zero and is where the reader stands, which can be just past the
    // offending text: String steps over a control character before refusing it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw JsonError("at byte " + std::to_string(pos_) + ": " + what);
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // Leaves the character unread, though the blanks before it are consumed. The end of the text
    // throws here, so Expect and Take also report a cut-off event as an unexpected end; code that
    // may legitimately meet the end has to ask AtEnd.
    char Peek() {
        SkipBlanks();
        if (pos_ == text_.size()) Fail("unexpected end");
        return text_[pos_];
    }
    void Expect(char wanted) {
        if (Peek() != wanted) Fail(std::string("expected '") + wanted + "'");
        ++pos_;
    }
    bool Take(char wanted) {
        if (Peek() != wanted) return false;
        ++pos_;
        return true;
    }
    // Compares a prefix and does not look at what follows it. In "nullx" the null is taken and the
    // caller then fails on the x, where it wants a comma or a closing bracket. When the word does
    // not match, only blanks have been consumed, so another word can be tried.
    bool TakeWord(std::string_view word) {
        SkipBlanks();
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Blanks are skipped only before the opening quote; after it the cursor is moved by hand,
    // since Peek would swallow spaces that belong to the string. Bytes from 0x80 up are copied
    // unchanged, which relies on EventFromJson having checked the text as UTF-8.
    std::string String() {
        Expect('"');
        std::string out;
        while (true) {
            if (pos_ == text_.size()) Fail("unterminated string");
            const char ch = text_[pos_++];
            if (ch == '"') return out;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be refused as control characters.
            if (static_cast<unsigned char>(ch) < 0x20) Fail("control character in a string");
            if (ch != '\\') {
                out += ch;
                continue;
            }
            if (pos_ == text_.size()) Fail("unterminated string");
            switch (text_[pos_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    AppendCodePoint(out, UnicodeEscape());
                    break;
                default:
                    Fail("unknown escape in a string");
            }
        }
    }

    // Walks the JSON number grammar and keeps the matched text; conversion waits until the
    // element's type is known. For "-12.5e3" the token is all seven characters and whole is false.
    Number NumberToken() {
        SkipBlanks();
        const std::size_t start = pos_;
        Number number;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        // A leading zero stands alone: "012" gives the token "0", and the caller then fails on the
        // 1.
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (!Digits()) {
            Fail("expected a value");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            number.whole = false;
            if (!Digits()) Fail("expected digits after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            number.whole = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!Digits()) Fail("expected digits in the exponent");
        }
        number.token = text_.substr(start, pos_ - start);
        return number;
    }

private:
    bool Digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }

    unsigned Hex4() {
        if (text_.size() - pos_ < 4) Fail("short \\u escape");
        unsigned value = 0;
        // from_chars stops without an error at the first character that is not a hex digit, so the
        // end is compared as well; otherwise "12G4" would pass as 0x12.
        const auto [end, error] =
            std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
        if (error != std::errc() || end != text_.data() + pos_ + 4) Fail("bad \\u escape");
        pos_ += 4;
        return value;
    }

    // A \u escape, a surrogate pair taken whole; a lone surrogate has no UTF-8 form.
    char32_t UnicodeEscape() {
        const unsigned first = Hex4();
        if (first >= 0xDC00 && first <= 0xDFFF) Fail("lone surrogate in a string");
        // Outside the surrogate range the four digits are the code point itself.
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (text_.substr(pos_, 2) != "\\u") Fail("lone surrogate in a string");
        pos_ += 2;
        const unsigned second = Hex4();
        if (second < 0xDC00 || second > 0xDFFF) Fail("lone surrogate in a string");
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // Writes one to four UTF-8 bytes, six bits in each continuation byte. U+00E9 takes the second
    // branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. The caller must have ruled out surrogates,
    // which the three-byte branch would encode without complaint.
    static void AppendCodePoint(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::string_view text_;
    // Never passes text_.size(): each step forward follows a check. Hex4 needs this for its
    // subtraction not to wrap, and substr for not throwing.
    std::size_t pos_ = 0;
};

// Whatever is not a word, a string or a bracket goes to NumberToken, so stray text such as abc
// fails there with "expected a value".
Scalar ReadScalar(JsonReader& in) {
    if (in.TakeWord("null")) return nullptr;
    if (in.TakeWord("true")) return true;
    if (in.TakeWord("false")) return false;
    const char next = in.Peek();
    if (next == '"') return in.String();
    if (next == '{' || next == '[')
        in.Fail("a value must be null, a boolean, a number or a string");
    return in.NumberToken();
}

// Judges by spelling, not by value: 1.0 and 1e3 are refused although they equal integers. A number
// too large for Int makes from_chars report an error and gives nothing, so it never wraps.
template <typename Int>
std::optional<Int> WholeNumber(const Number& number) {
    if (!number.whole) return std::nullopt;
    Int value{};
    const char* first = number.token.data();
    const char* last = first + number.token.size();
    // from_chars takes no sign for unsigned kinds: "-0" is the one negative they accept.
    if constexpr (std::is_unsigned_v<Int>) {
        if (number.token == "-0") return Int{0};
    }
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

// Parses straight into the target type, so a Single is rounded once and held to its own range:
// 1e39 fits a Double but is refused as a Single.
template <typename Float>
std::optional<Float> FiniteNumber(const Number& number) {
    Float value{};
    const char* first = number.token.data();
    const char* last = first + number.token.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Wide must hold every value of Narrow, so that the limits are compared before the cast could cut
// anything off: 256 for a Byte is read as 256, found above 255 and refused. UInt64 does not fit in
// the signed 64-bit type used here and is converted without this helper.
template <typename Wide, typename Narrow>
std::optional<NetValue> Ranged(const Number& number, NetValue (*make)(Narrow)) {
    const auto wide = WholeNumber<Wide>(number);
    if (!wide || *wide < std::numeric_limits<Narrow>::min() ||
        *wide > std::numeric_limits<Narrow>::max())
        return std::nullopt;
    return make(static_cast<Narrow>(*wide));
}

// The element, or nothing when the value does not fit the kind; unknown kinds throw.
std::optional<NetValue> MakeValue(std::string_view type, const Scalar& scalar) {
    if (type == "Null")
        return std::holds_alternative<std::nullptr_t>(scalar) ? std::optional(NetValue())
                                                              : std::nullopt;
    if (type == "Boolean") {
        if (const bool* b = std::get_if<bool>(&scalar)) return NetValue::Boolean(*b);
        return std::nullopt;
    }
    if (type == "String") {
        if (const auto* s = std::get_if<std::string>(&scalar)) return NetValue(*s);
        return std::nullopt;
    }
    const Number* number = std::get_if<Number>(&scalar);
    if (!number) {
        // Separates a known numeric kind with a misfitting value from an unknown kind, which
        // throws. A numeric kind added below must be listed here too, or a string or null given
        // for it would be reported as an unsupported type.
        if (type == "Int32" || type == "Single" || type == "Double" || type == "Byte" ||
            type == "SByte" || type == "Int16" || type == "Int64" || type == "UInt16" ||
            type == "UInt32" || type == "UInt64")
            return std::nullopt;
        throw JsonError("unsupported type");
    }
    if (type == "Int32") return Ranged<std::int64_t, std::int32_t>(*number, &NetValue::Int32);
    if (type == "Single") {
        const auto value = FiniteNumber<float>(*number);
        return value ? std::optional(NetValue(*value)) : std::nullopt;
    }
    if (type == "Double") {
        const auto value = FiniteNumber<double>(*number);
        return value ? std::optional(NetValue::Double(*value)) : std::nullopt;
    }
    if (type == "Byte") return Ranged<std::int64_t, std::uint8_t>(*number, &NetValue::Byte);
    if (type == "SByte") return Ranged<std::int64_t, std::int8_t>(*number, &NetValue::SByte);
    if (type == "Int16") return Ranged<std::int64_t, std::int16_t>(*number, &NetValue::Int16);
    if (type == "UInt16") return Ranged<std::int64_t, std::uint16_t>(*number, &NetValue::UInt16);
    if (type == "UInt32") return Ranged<std::int64_t, std::uint32_t>(*number, &NetValue::UInt32);
    if (type == "Int64") {
        const auto value = WholeNumber<std::int64_t>(*number);
        return value ? std::optional(NetValue::Int64(*value)) : std::nullopt;
    }
    if (type == "UInt64") {
        const auto value = WholeNumber<std::uint64_t>(*number);
        return value ? std::optional(NetValue::UInt64(*value)) : std::nullopt;
    }
    throw JsonError("unsupported type");
}

// Members are only collected inside the loop and judged after the brace, which is what lets them
// come in either order. A trailing comma fails, because String then meets the brace instead of a
// quote.
NetValue ReadElement(JsonReader& in, std::size_t index) {
    const std::string where = "data[" + std::to_string(index) + "]";
    in.Expect('{');
    std::optional<std::string> type;
    // An empty optional means the member was absent; a JSON null is a present Scalar holding
    // nullptr.
    std::optional<Scalar> value;
    if (!in.Take('}')) {
        do {
            const std::string key = in.String();
            in.Expect(':');
            if (key == "type") {
                if (type) in.Fail(where + ": \"type\" given twice");
                if (in.Peek() != '"') in.Fail(where + ": \"type\" must be a string");
                type = in.String();
            } else if (key == "value") {
                if (value) in.Fail(where + ": \"value\" given twice");
                value = ReadScalar(in);
            } else {
                in.Fail(where + ": unknown member");
            }
        } while (in.Take(','));
        in.Expect('}');
    }
    if (!type) throw JsonError(where + ": no \"type\"");
    if (!value) throw JsonError(where + ": no \"value\"");
    std::optional<NetValue> made;
    try {
        made = MakeValue(*type, *value);
    } catch (const JsonError&) {
        // Rethrown to add the element's index, which MakeValue does not know. The type text came
        // from the input and is left out of the message.
        throw JsonError(where + ": unsupported type");
    }
    // The kind is ours ("Int32", "Single", ...) and safe to name; the value is not echoed.
    if (!made) throw JsonError(where + ": value does not fit " + *type);
    return *made;
}

// Keeps null and [] apart: the first gives an absent array, the second an empty one.
NetEvent::Data ReadData(JsonReader& in) {
    if (in.TakeWord("null")) return std::nullopt;
    in.Expect('[');
    std::vector<NetValue> values;
    if (!in.Take(']')) {
        do {
            values.push_back(ReadElement(in, values.size()));
        } while (in.Take(','));
        in.Expect(']');
    }
    return values;
}

}  // namespace

NetEvent EventFromJson(std::string_view json) {
    if (!IsValidUtf8(json)) throw JsonError("not UTF-8");
    JsonReader in(json);
    std::optional<std::optional<std::string>> name;
    std::optional<NetEvent::Data> data;
    in.Expect('{');
    if (!in.Take('}')) {
        do {
            const std::string key = in.String();
            in.Expect(':');
            if (key == "eventName") {
                if (name) in.Fail("\"eventName\" given twice");
                if (in.TakeWord("null")) {
                    name.emplace(std::nullopt);
                } else {
                    if (in.Peek() != '"') in.Fail("\"eventName\" must be a string");
                    name.emplace(in.String());
                }
            } else if (key == "data") {
                if (data) in.Fail("\"data\" given twice");
                data.emplace(ReadData(in));
            } else {
                in.Fail("unknown member");
            }
        } while (in.Take(','));
        in.Expect('}');
    }
    if (!in.AtEnd()) in.Fail("text after the event");
    if (!name) throw JsonError("no \"eventName\"");
    if (!data) throw JsonError("no \"data\"");
    return NetEvent(std::move(*name), std::move(*data));
}

}  // namespace protocol
