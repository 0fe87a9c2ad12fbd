#pragma once

#include <locale>
#include <string>

namespace engine {

// Numbers as the player reads them, in the general format: the shortest digits that read back
// as the same value, in fixed notation for decimal exponents from -4 to 14 and scientific
// beyond ("1E+15", "1E-06"), with the culture's decimal separator and no digit grouping.
// A float is written with the digits of a float, so 0.1f reads "0.1".
class NumberFormat {
public:
    static std::string General(double value);
    static std::string General(float value);
    static std::string General(double value, const std::locale& locale);
    static std::string General(float value, const std::locale& locale);
};

}  // namespace engine
