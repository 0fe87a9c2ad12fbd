/*
 * Checks the text LocalDateTime makes from a broken-down time and from the clock. Format is tested
 * with fixed times, and Now is compared with Format on the same second. DeviceCulture is shared
 * between tests, so a test that sets it must also reset it.
 */
#include "engine/platform/LocalDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/platform/DeviceCulture.h"

namespace {

using engine::LocalDateTime;

// Whether `text` has the shape of `pattern`, where '9' stands for any digit.
bool HasShape(const std::string& text, const std::string& pattern) {
    // Equal lengths keep pattern[i] in range in the loop below.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// std::tm counts years from 1900 and months from 0, so 2024 and 3 are stored as 124 and 2.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(LocalDateTimeTest, ClassicCultureShowsShortDateAndLongTime) {
    EXPECT_EQ(LocalDateTime::Format(At(2024, 3, 17, 9, 5, 42), std::locale::classic()),
              "03/17/24 09:05:42");
}

TEST(LocalDateTimeTest, NowHoldsTodaysDateAndTheSeconds) {
    engine::DeviceCulture::Set(std::locale::classic());
    std::tm before{};
    std::tm after{};
    std::string text;
    // Retry across a change of second so the expected fields are those of the formatted time.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::time_t t0 = std::time(nullptr);
        text = LocalDateTime::Now();
        std::time_t t1 = std::time(nullptr);
        localtime_r(&t0, &before);
        localtime_r(&t1, &after);
        // Equal clock readings on both sides mean that Now() ran within that second, so `before`
        // describes its text.
        if (t0 == t1) break;
    }
    engine::DeviceCulture::Reset();
    EXPECT_EQ(text, LocalDateTime::Format(before, std::locale::classic()));
    EXPECT_TRUE(HasShape(text, "99/99/99 99:99:99")) << text;
}

TEST(LocalDateTimeTest, EnvironmentCultureStillShowsDateAndSeconds) {
    engine::DeviceCulture::Reset();
    const std::tm t = At(2031, 11, 28, 21, 7, 53);
    const std::string text = LocalDateTime::Format(t, engine::DeviceCulture::Locale());
    // The order of fields depends on the culture, so only distinct values are searched for: second
    // 53, day 28, year ending in 31.
    EXPECT_NE(text.find("53"), std::string::npos) << text;
    EXPECT_NE(text.find("28"), std::string::npos) << text;
    EXPECT_NE(text.find("31"), std::string::npos) << text;
}

}  // namespace
