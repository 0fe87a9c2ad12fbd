#include "engine/platform/LocalDateTime.h"

#include <chrono>
#include <iomanip>
#include <sstream>

#include "engine/platform/DeviceCulture.h"

namespace engine {

namespace {

std::string Put(const std::tm& time, const std::locale& locale, const char* format) {
    std::ostringstream out;
    out.imbue(locale);
    out << std::put_time(&time, format);
    return out.str();
}

// Some cultures' time form leaves the seconds out; the log needs them to order lines.
bool TimeFormShowsSeconds(const std::locale& locale) {
    std::tm probe{};
    probe.tm_year = 100;
    probe.tm_mday = 1;
    probe.tm_hour = 10;
    probe.tm_min = 24;
    probe.tm_sec = 37;
    return Put(probe, locale, "%X").find("37") != std::string::npos;
}

}  // namespace

std::string LocalDateTime::Format(const std::tm& time, const std::locale& locale) {
    return Put(time, locale, TimeFormShowsSeconds(locale) ? "%x %X" : "%x %H:%M:%S");
}

std::string LocalDateTime::Now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);  // the reentrant form: log lines are stamped on many threads
    return Format(local, DeviceCulture::Locale());
}

}  // namespace engine
