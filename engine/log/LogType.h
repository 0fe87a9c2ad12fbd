#pragma once

namespace engine {

// The kind of a log message, numbered as the log stream delivers it.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

}  // namespace engine
