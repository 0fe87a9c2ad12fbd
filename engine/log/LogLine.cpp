/*
 * Builds the printed form of an entry and maps log types to severity levels, which Log::Write uses
 * to filter its echo.
 */
#include "engine/log/LogLine.h"

#include <cstdio>

namespace engine {

const char* LogLine::LevelName(LogType type) {
    // "Log" is the stream's name for a plain line; people read it as information.
    return type == LogType::Log ? "Info" : LogTypeName(type);
}

// LogType's own numbers do not follow severity (Error is 0, Log is 3), so filters must compare the
// level returned here.
LogLevel LogLine::LevelOf(LogType type) {
    switch (type) {
        case LogType::Log:
            return LogLevel::Info;
        case LogType::Warning:
            return LogLevel::Warning;
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            return LogLevel::Error;
    }
    // A value outside the enum counts as an error, so a level filter does not hide it.
    return LogLevel::Error;
}

std::optional<LogLevel> LogLine::ParseLevel(std::string_view name) {
    if (name == "info") return LogLevel::Info;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

std::string LogLine::Format(const LogEntry& entry) {
    std::string line = "[";
    // Shutdown takes precedence: a timed entry then prints no time.
    if (entry.shuttingDown) {
        line += "shutdown ";
    } else if (entry.timed) {
        char time[32];
        std::snprintf(time, sizeof time, "%.3f ", entry.time);
        line += time;
    }
    line += LevelName(entry.type);
    line += "] ";
    line += entry.text;
    if (!entry.context.empty()) {
        line += " @ ";
        line += entry.context;
    }
    return line;
}

}  // namespace engine
