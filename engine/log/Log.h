#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/log/LogContext.h"
#include "engine/log/LogEntry.h"
#include "engine/log/LogLine.h"
#include "engine/log/LogStream.h"

namespace engine {

// The engine log. Lines go to standard error (unless echo is switched off) and to the threaded
// log stream. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view text, const LogContext* context = nullptr);
    static void Warning(std::string_view text, const LogContext* context = nullptr);
    static void Error(std::string_view text, const LogContext* context = nullptr);
    static void Assert(std::string_view text, const LogContext* context = nullptr);
    static void Exception(const std::exception& error, const LogContext* context = nullptr);
    static void Exception(std::string_view text, const LogContext* context = nullptr);
    // Logs the exception currently being handled; call only inside a catch block.
    static void CurrentException(const LogContext* context = nullptr);

    static void Write(LogType type, std::string_view text, const LogContext* context = nullptr);

    static LogStream& threadedStream();
    static void SetEcho(bool echo);
    // Echoes only lines of this level and above; every line still reaches the stream.
    static void SetEchoLevel(LogLevel level);

private:
    static std::string StackTrace();
};

}  // namespace engine
