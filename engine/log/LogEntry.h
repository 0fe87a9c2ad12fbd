#pragma once

#include <string>

#include "engine/log/LogType.h"

namespace engine {

struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
    std::string stackTrace;  // filled for errors and exceptions
    std::string context;     // name of the context object, empty without one
};

}  // namespace engine
