#pragma once

#include <string>

#include "engine/log/LogSource.h"
#include "engine/log/LogType.h"

namespace engine {

struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
    std::string stackTrace;                    // filled for errors and exceptions
    std::string context;                       // name of the context object, empty without one
    LogSource::Tag source = LogSource::kNone;  // the logging thread's source when it logged
    // The source's game time when it logged (LogTimeline), when the source has a clock.
    bool timed = false;
    double time = 0.0;
    bool shuttingDown = false;
};

}  // namespace engine
