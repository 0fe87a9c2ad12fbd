/*
 * Reads numbers strictly: the characters are checked first, because std::from_chars alone would
 * take "-1" or "inf" as a double. The conversion must then use up the whole text.
 */
#include "apps/common/PlainNumbers.h"

#include <charconv>

namespace app {

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text) {
    if (!AllDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 18446744073709551616, one past the 64-bit limit, is all digits but fails here.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    const auto point = text.find('.');
    if (!AllDigits(text.substr(0, point))) return std::nullopt;
    // "12." has an empty fraction and "1.2.3" a second point inside it; both are refused.
    if (point != std::string_view::npos && !AllDigits(text.substr(point + 1))) return std::nullopt;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace app
