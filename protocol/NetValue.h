#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace protocol {

// One element of a NetEvent's data array: null, an MS-NRBF primitive value or a string.
// Reading it as another kind throws std::invalid_argument; nothing is converted, so a handler
// that expects an integer fails on a float.
class NetValue {
public:
    // Numbered as MS-NRBF's PrimitiveTypeEnumeration (4 is unused there).
    enum class Kind : std::uint8_t {
        Boolean = 1,
        Byte = 2,
        Char = 3,
        Decimal = 5,
        Double = 6,
        Int16 = 7,
        Int32 = 8,
        Int64 = 9,
        SByte = 10,
        Single = 11,
        TimeSpan = 12,
        DateTime = 13,
        UInt16 = 14,
        UInt32 = 15,
        UInt64 = 16,
        Null = 17,
        String = 18,
    };

    NetValue() = default;  // null
    NetValue(std::nullptr_t) {}
    NetValue(std::int32_t value) : kind_(Kind::Int32), bits_(static_cast<std::uint32_t>(value)) {}
    NetValue(float value);
    NetValue(std::string value);
    NetValue(const char* value) : NetValue(std::string(value)) {}
    // A bool would silently become an Int32; say Boolean(...) instead.
    NetValue(bool) = delete;

    static NetValue Null() { return {}; }
    static NetValue Boolean(bool value) { return Fixed(Kind::Boolean, value ? 1 : 0); }
    static NetValue Byte(std::uint8_t value) { return Fixed(Kind::Byte, value); }
    // A UTF-16 code unit that is not a surrogate (MS-NRBF writes a char as its UTF-8 form).
    static NetValue Char(char16_t value);
    // Decimal travels as its invariant text ("-12.50"); throws std::invalid_argument otherwise.
    static NetValue Decimal(std::string text);
    static NetValue Double(double value);
    static NetValue Int16(std::int16_t value) {
        return Fixed(Kind::Int16, static_cast<std::uint16_t>(value));
    }
    static NetValue Int32(std::int32_t value) { return NetValue(value); }
    static NetValue Int64(std::int64_t value) {
        return Fixed(Kind::Int64, static_cast<std::uint64_t>(value));
    }
    static NetValue SByte(std::int8_t value) {
        return Fixed(Kind::SByte, static_cast<std::uint8_t>(value));
    }
    static NetValue Single(float value) { return NetValue(value); }
    // Ticks of 100 ns.
    static NetValue TimeSpan(std::int64_t ticks) {
        return Fixed(Kind::TimeSpan, static_cast<std::uint64_t>(ticks));
    }
    // The 64-bit wire form: ticks since 0001-01-01 in the low 62 bits, the kind (0 unspecified,
    // 1 UTC, 2 and 3 local) in the top two. Throws std::invalid_argument past 9999-12-31.
    static NetValue DateTime(std::uint64_t wire);
    static NetValue UInt16(std::uint16_t value) { return Fixed(Kind::UInt16, value); }
    static NetValue UInt32(std::uint32_t value) { return Fixed(Kind::UInt32, value); }
    static NetValue UInt64(std::uint64_t value) { return Fixed(Kind::UInt64, value); }
    static NetValue String(std::string value) { return NetValue(std::move(value)); }

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    // The MS-NRBF name of the kind ("Int32", "Single", "String", "Null"...).
    std::string_view KindName() const;
    static std::string_view KindName(Kind kind);

    bool AsBoolean() const;
    std::int32_t AsInt32() const;
    float AsSingle() const;
    double AsDouble() const;
    const std::string& AsString() const;

    // The fixed-size wire value of a primitive (all but Null, String and Decimal), little-endian
    // bits widened to 64; Char gives its code unit. Inline: the encoder reads it per argument.
    std::uint64_t RawBits() const {
        if (kind_ == Kind::Null || kind_ == Kind::String || kind_ == Kind::Decimal)
            NoFixedSizeValue();
        return bits_;
    }
    // The text of a String or Decimal.
    const std::string& Text() const;

    // The text form: a string unchanged, integers in decimal, Boolean "True"/"False", floats in
    // the shortest form that reads back exactly, Char as its UTF-8, TimeSpan as
    // [-][d.]hh:mm:ss[.fffffff], DateTime as yyyy-MM-ddTHH:mm:ss[.fffffff] (with Z when UTC); null
    // gives "".
    std::string ToString() const;

    bool operator==(const NetValue& other) const;

private:
    static NetValue Fixed(Kind kind, std::uint64_t bits) {
        NetValue v;
        v.kind_ = kind;
        v.bits_ = bits;
        return v;
    }
    [[noreturn]] void WrongKind(Kind wanted) const;
    [[noreturn]] void NoFixedSizeValue() const;

    Kind kind_ = Kind::Null;
    std::uint64_t bits_ = 0;
    // Shared, so that an array full of references to one string costs one string.
    std::shared_ptr<const std::string> text_;
};

}  // namespace protocol
