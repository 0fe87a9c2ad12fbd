#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/NetValue.h"

// The typed-argument syntax of the protocol tools: one word per event argument,
//   i:INT32     a 32-bit integer (i:-3)
//   f:FLOAT32   a 32-bit float (f:0.75, also NaN and Infinity)
//   s:TEXT      a UTF-8 string, everything after the colon
//   null        a null element
namespace protocol {

// Why a word is not a typed argument; the tools word their messages from it.
enum class TypedArgumentError { None, NotInt32, NotFloat32, NotUtf8, UnknownForm };

struct ParsedArgument {
    NetValue value;  // null unless parsed
    TypedArgumentError error = TypedArgumentError::None;

    bool ok() const { return error == TypedArgumentError::None; }
};

ParsedArgument ParseTypedArgument(std::string_view word);
// The word that parses back to value; nothing for the kinds the syntax cannot say (all but
// Int32, Single, String and null). A NaN comes back as the default NaN, without its payload;
// a String that is not valid UTF-8 does not come back at all.
std::optional<std::string> FormatTypedArgument(const NetValue& value);

}  // namespace protocol
