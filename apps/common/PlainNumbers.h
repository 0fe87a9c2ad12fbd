#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// Numbers as a person types them on a command line: decimal digits only, so no sign, blank,
// "0x", exponent, "inf" or "nan" slips through as something else.

// "0", "42": digits only, within 64 bits.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text);
// "12" or "12.5": digits with at most one point, and digits on both sides of it.
std::optional<double> ParseDecimalNumber(std::string_view text);

}  // namespace app
