#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/log/LogEntry.h"

namespace engine {

// How severe a line is, for filtering what is echoed: Info for plain lines, Warning, and Error
// for errors, failed asserts and exceptions.
enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

// The printed form of a log line: the game time and the level in front of the text, e.g.
// "[12.344 Info] Cooking Done @ PotInside"; "[shutdown Info] ..." for lines written while their
// engine shuts down, "[Info] ..." for lines made outside any engine.
class LogLine {
public:
    static std::string Format(const LogEntry& entry);
    static const char* LevelName(LogType type);
    static LogLevel LevelOf(LogType type);
    // "info", "warning" or "error"; nothing for anything else.
    static std::optional<LogLevel> ParseLevel(std::string_view name);
};

}  // namespace engine
