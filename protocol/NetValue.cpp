#include "protocol/NetValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace protocol {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 9999-12-31T23:59:59.9999999, the last instant MS-NRBF's DateTime can hold.
constexpr std::uint64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999ULL;
// Strips the two kind bits. Left in, a UTC value would have bit 62 set and look far larger than
// the greatest tick count.
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

// T must be the value's own type, since the shortest text depends on it: 0.1f prints as 0.1, but
// widened to double it would print as 0.10000000149011612. NaN and the infinities are spelled by
// hand because to_chars writes nan and inf.
template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Pads on the left and never cuts, so a value wider than width comes out whole: 5 at width 2 gives
// 05.
void Pad(std::string& out, std::uint64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// hh:mm:ss and, when not whole, seven fraction digits.
void AppendTimeOfDay(std::string& out, std::uint64_t ticks) {
    // The modulo drops whole days, so TimeSpanText can pass its full magnitude after writing the
    // days itself.
    Pad(out, ticks / (3600 * kTicksPerSecond) % 24, 2);
    out += ':';
    Pad(out, ticks / (60 * kTicksPerSecond) % 60, 2);
    out += ':';
    Pad(out, ticks / kTicksPerSecond % 60, 2);
    // Leading zeros keep the place value: 1 tick is .0000001 and half a second, 5,000,000 ticks,
    // is .5000000.
    if (const std::uint64_t fraction = ticks % kTicksPerSecond) {
        out += '.';
        Pad(out, fraction, 7);
    }
}

std::string TimeSpanText(std::int64_t ticks) {
    std::string out;
    // Magnitude in unsigned arithmetic, so the most negative value does not overflow.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ticks);
    if (ticks < 0) {
        out += '-';
        magnitude = ~magnitude + 1;
    }
    // 25 hours are 900,000,000,000 ticks, one day and one hour, and print as 1.01:00:00; under a
    // day there is no day part.
    if (const std::uint64_t days = magnitude / kTicksPerDay) out += std::to_string(days) + ".";
    AppendTimeOfDay(out, magnitude);
    return out;
}

std::string DateTimeText(std::uint64_t wire) {
    const std::uint64_t ticks = wire & kTicksMask;
    // Civil date from a day count (Howard Hinnant's algorithm), days counted from 0001-01-01.
    const std::int64_t z = static_cast<std::int64_t>(ticks / kTicksPerDay) - 719'162 + 719'468;
    // Years here begin on 1 March, which puts the leap day last. Tick 0 gives z = 306, era 0, yoe
    // 0, doy 306 and mp 10, hence day 1, month 1, and year 1 after the correction for January and
    // February.
    const std::int64_t era = z / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    std::string out;
    Pad(out, static_cast<std::uint64_t>(year), 4);
    out += '-';
    Pad(out, static_cast<std::uint64_t>(month), 2);
    out += '-';
    Pad(out, static_cast<std::uint64_t>(day), 2);
    out += 'T';
    AppendTimeOfDay(out, ticks % kTicksPerDay);
    // Local and unspecified times get no suffix, so their texts do not tell the two apart.
    if ((wire >> 62) == 1) out += 'Z';
    return out;
}

// Three bytes suffice because the argument comes from a single char16_t: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsDecimalText(std::string_view t) {
    // What Decimal.ToString(InvariantCulture) writes: [-]digits[.digits], at most 29 digits
    // of precision plus a scale, so a short bound keeps hostile input small.
    if (t.empty() || t.size() > 64) return false;
    std::size_t i = t[0] == '-' ? 1 : 0;
    // -12.50 counts two digits on each side and passes; .5, 5., +5 and 1e3 fail, as does a lone
    // minus.
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++intDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++fracDigits;
        if (fracDigits == 0) return false;
    }
    return intDigits > 0 && i == t.size();
}

}  // namespace

NetValue::NetValue(float value) : kind_(Kind::Single), bits_(std::bit_cast<std::uint32_t>(value)) {}

NetValue::NetValue(std::string value)
    : kind_(Kind::String), text_(std::make_shared<const std::string>(std::move(value))) {}

NetValue NetValue::Char(char16_t value) {
    if (value >= 0xD800 && value <= 0xDFFF)
        throw std::invalid_argument("Char: a lone surrogate has no UTF-8 form");
    return Fixed(Kind::Char, value);
}

NetValue NetValue::Decimal(std::string text) {
    if (!IsDecimalText(text))
        throw std::invalid_argument("Decimal: not a decimal number: " + text.substr(0, 64));
    // The text is kept as given, so 1.0 and 1.00 stay different values.
    NetValue v;
    v.kind_ = Kind::Decimal;
    v.text_ = std::make_shared<const std::string>(std::move(text));
    return v;
}

NetValue NetValue::Double(double value) {
    return Fixed(Kind::Double, std::bit_cast<std::uint64_t>(value));
}

NetValue NetValue::DateTime(std::uint64_t wire) {
    if ((wire & kTicksMask) > kMaxDateTimeTicks)
        throw std::invalid_argument("DateTime: ticks out of range");
    return Fixed(Kind::DateTime, wire);
}

std::string_view NetValue::KindName(Kind kind) {
    // There is no default case, so compilers that check enum switches can report a Kind without a
    // name. The return after the switch serves numbers cast to Kind that are not enumerators.
    switch (kind) {
        case Kind::Boolean:
            return "Boolean";
        case Kind::Byte:
            return "Byte";
        case Kind::Char:
            return "Char";
        case Kind::Decimal:
            return "Decimal";
        case Kind::Double:
            return "Double";
        case Kind::Int16:
            return "Int16";
        case Kind::Int32:
            return "Int32";
        case Kind::Int64:
            return "Int64";
        case Kind::SByte:
            return "SByte";
        case Kind::Single:
            return "Single";
        case Kind::TimeSpan:
            return "TimeSpan";
        case Kind::DateTime:
            return "DateTime";
        case Kind::UInt16:
            return "UInt16";
        case Kind::UInt32:
            return "UInt32";
        case Kind::UInt64:
            return "UInt64";
        case Kind::Null:
            return "Null";
        case Kind::String:
            return "String";
    }
    return "Unknown";
}

std::string_view NetValue::KindName() const {
    return KindName(kind_);
}

void NetValue::WrongKind(Kind wanted) const {
    throw std::invalid_argument("event argument is " + std::string(KindName()) + ", not " +
                                std::string(KindName(wanted)));
}

bool NetValue::AsBoolean() const {
    if (kind_ != Kind::Boolean) WrongKind(Kind::Boolean);
    return bits_ != 0;
}

std::int32_t NetValue::AsInt32() const {
    if (kind_ != Kind::Int32) WrongKind(Kind::Int32);
    // Narrowing comes first, then the sign: -3 is stored as 0xFFFFFFFD with zeros above it and
    // reads back as -3.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_));
}

float NetValue::AsSingle() const {
    if (kind_ != Kind::Single) WrongKind(Kind::Single);
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits_));
}

double NetValue::AsDouble() const {
    if (kind_ != Kind::Double) WrongKind(Kind::Double);
    return std::bit_cast<double>(bits_);
}

// Stricter than Text, which also accepts a Decimal. The reference is good only while some value
// still shares the string.
const std::string& NetValue::AsString() const {
    if (kind_ != Kind::String) WrongKind(Kind::String);
    return *text_;
}

void NetValue::NoFixedSizeValue() const {
    throw std::invalid_argument(std::string(KindName()) + " has no fixed-size wire value");
}

const std::string& NetValue::Text() const {
    if (kind_ != Kind::String && kind_ != Kind::Decimal) WrongKind(Kind::String);
    return *text_;
}

std::string NetValue::ToString() const {
    switch (kind_) {
        case Kind::Null:
            return "";
        case Kind::String:
        case Kind::Decimal:
            return *text_;
        case Kind::Boolean:
            return bits_ ? "True" : "False";
        case Kind::Byte:
        case Kind::UInt16:
        case Kind::UInt32:
        case Kind::UInt64:
            return std::to_string(bits_);
        case Kind::SByte:
            // The cast to the stored width brings the sign back: -1 is held as 255 and would
            // otherwise print so.
            return std::to_string(static_cast<std::int8_t>(bits_));
        case Kind::Int16:
            return std::to_string(static_cast<std::int16_t>(bits_));
        case Kind::Int32:
            return std::to_string(static_cast<std::int32_t>(bits_));
        case Kind::Int64:
            return std::to_string(static_cast<std::int64_t>(bits_));
        case Kind::Single:
            return Shortest(std::bit_cast<float>(static_cast<std::uint32_t>(bits_)));
        case Kind::Double:
            return Shortest(std::bit_cast<double>(bits_));
        case Kind::Char: {
            std::string out;
            AppendUtf8(out, static_cast<std::uint32_t>(bits_));
            return out;
        }
        case Kind::TimeSpan:
            return TimeSpanText(static_cast<std::int64_t>(bits_));
        case Kind::DateTime:
            return DateTimeText(bits_);
    }
    return "";
}

// Compares representations, not numbers: Int32 5 differs from Int64 5, 0.0 from -0.0, and a NaN
// equals one with the same bits.
bool NetValue::operator==(const NetValue& other) const {
    if (kind_ != other.kind_ || bits_ != other.bits_) return false;
    // Covers the kinds without text, where both pointers are null, and spares comparing the
    // characters of a shared string.
    if (text_ == other.text_) return true;
    return text_ && other.text_ && *text_ == *other.text_;
}

}  // namespace protocol
