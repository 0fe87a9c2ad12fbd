#include "protocol/TypedArgument.h"

#include <charconv>
#include <cstdint>

#include "protocol/Utf8.h"

namespace protocol {

namespace {

// The whole text or nothing: "1.5" is not an integer, "" is not a number.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    // from_chars takes no leading space or plus sign, and a number out of range sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

ParsedArgument Failed(TypedArgumentError error) {
    return {NetValue(), error};
}

}  // namespace

ParsedArgument ParseTypedArgument(std::string_view word) {
    const std::string_view rest = word.size() >= 2 ? word.substr(2) : std::string_view();
    if (word == "null") return {};
    if (word.starts_with("i:")) {
        std::int32_t v;
        if (!ParseNumber(rest, v)) return Failed(TypedArgumentError::NotInt32);
        return {NetValue(v)};
    }
    if (word.starts_with("f:")) {
        float v;
        if (!ParseNumber(rest, v)) return Failed(TypedArgumentError::NotFloat32);
        return {NetValue(v)};
    }
    if (word.starts_with("s:")) {
        if (!IsValidUtf8(rest)) return Failed(TypedArgumentError::NotUtf8);
        return {NetValue(std::string(rest))};
    }
    return Failed(TypedArgumentError::UnknownForm);
}

std::optional<std::string> FormatTypedArgument(const NetValue& value) {
    switch (value.kind()) {
        case NetValue::Kind::Null:
            return "null";
        // The text forms of these read back exactly (floats in their shortest exact form).
        case NetValue::Kind::Int32:
            return "i:" + value.ToString();
        case NetValue::Kind::Single:
            return "f:" + value.ToString();
        case NetValue::Kind::String:
            return "s:" + value.AsString();
        default:
            // An Int64 written as i: would come back as an Int32, so kinds without a prefix get no
            // word.
            return std::nullopt;
    }
}

}  // namespace protocol
