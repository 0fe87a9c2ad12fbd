#pragma once

#include <ctime>
#include <locale>
#include <string>

namespace engine {

// The local date and time as the player reads them: the culture's short date followed by its
// long time, which always shows the seconds.
class LocalDateTime {
public:
    // Now, in the device's culture.
    static std::string Now();
    // `time` (a broken-down local time) in the culture of `locale`.
    static std::string Format(const std::tm& time, const std::locale& locale);
};

}  // namespace engine
