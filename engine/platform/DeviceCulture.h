#pragma once

#include <locale>

namespace engine {

// The device's culture: the locale of the environment (LANG, LC_ALL, ...), or the classic
// locale when that one is unavailable. Dates, times and numbers shown to the player use it.
// Safe to call from any thread.
class DeviceCulture {
public:
    static std::locale Locale();
    // Replaces the culture, for tests that need a known one.
    static void Set(const std::locale& locale);
    // Back to the environment's culture.
    static void Reset();
};

}  // namespace engine
