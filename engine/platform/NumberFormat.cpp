/*
 * Writes a number's shortest round-trip digits in scientific form, reads the decimal exponent back
 * from that text, then keeps the form or redoes it as fixed. The decimal point is swapped last,
 * since std::to_chars ignores locales. Overloads without a locale fetch the device culture on each
 * call.
 */
#include "engine/platform/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/platform/DeviceCulture.h"

namespace engine {

namespace {

template <class T>
std::string Shortest(T value, std::chars_format format) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

template <class T>
std::string FormatGeneral(T value, const std::locale& locale) {
    // std::to_chars would give "nan" or "inf", with no exponent to parse below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    std::string text = Shortest(value, std::chars_format::scientific);
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // 1e15 gives "1e+15" and becomes "1E+15"; 123456.0 has exponent 5 and is rewritten as
    // "123456".
    if (value != 0 && (exponent < -4 || exponent >= 15)) {
        text[e] = 'E';
    } else {
        text = Shortest(value, std::chars_format::fixed);
    }

    const char point = std::use_facet<std::numpunct<char>>(locale).decimal_point();
    for (char& c : text)
        if (c == '.') c = point;
    return text;
}

}  // namespace

std::string NumberFormat::General(double value, const std::locale& locale) {
    return FormatGeneral(value, locale);
}
// Stays float throughout: widened to double, 0.1f would need many more digits.
std::string NumberFormat::General(float value, const std::locale& locale) {
    return FormatGeneral(value, locale);
}
std::string NumberFormat::General(double value) {
    return General(value, DeviceCulture::Locale());
}
std::string NumberFormat::General(float value) {
    return General(value, DeviceCulture::Locale());
}

}  // namespace engine
