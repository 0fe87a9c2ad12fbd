/*
 * Turns each log call into one LogEntry, stamped with the calling thread's source and that
 * source's clock, then echoes it to standard error if the echo settings allow and hands it to the
 * stream's subscribers. The level helpers all funnel into Write, which does this work on the
 * caller's thread. The echo flag, level and mutex are shared by the whole process.
 */
#include "engine/log/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/log/LogLine.h"
#include "engine/log/LogTimeline.h"

namespace engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Unknown";
}

namespace {

std::atomic<bool>& EchoFlag() {
    // Read once, on first use: the variable being set to anything, even an empty value, starts
    // with echo off. SetEcho can still override it later.
    static std::atomic<bool> echo{std::getenv("GALLEY_LOG_QUIET") == nullptr};
    return echo;
}

std::atomic<int>& EchoLevel() {
    static std::atomic<int> level{static_cast<int>(LogLevel::Info)};
    return level;
}

std::mutex& EchoMutex() {
    static std::mutex m;
    return m;
}

// For "app(_Z3foov+0x1a) [0x4011]", open is 3 and plus is 11, so the 7 characters between them
// demangle to "foo()". With no symbol, as in "app(+0x1a)", the whole line comes back; a name that
// won't demangle, such as a C function's, is returned as it stands.
std::string Demangle(const char* symbol) {
    // backtrace_symbols gives "binary(mangled+offset) [address]".
    std::string line(symbol);
    const auto open = line.find('(');
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : mangled;
}

}  // namespace

void Log::Write(LogType type, std::string_view text, const LogContext* context) {
    LogEntry entry;
    entry.type = type;
    entry.text = std::string(text);
    if (type == LogType::Error || type == LogType::Exception) entry.stackTrace = StackTrace();
    if (context) entry.context = context->name();
    entry.source = LogSource::Current();
    if (const auto stamp = LogTimeline::Find(entry.source)) {
        entry.timed = true;
        entry.time = stamp->time;
        entry.shuttingDown = stamp->shuttingDown;
    }
    if (EchoFlag().load(std::memory_order_relaxed) &&
        static_cast<int>(LogLine::LevelOf(type)) >= EchoLevel().load(std::memory_order_relaxed)) {
        const std::string line = LogLine::Format(entry);
        std::lock_guard lock(EchoMutex());
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Reached whatever the echo settings are, and after EchoMutex is released, so a handler that
    // logs can echo its own line without deadlocking on that non-recursive mutex.
    threadedStream().Deliver(entry);
}

void Log::Info(std::string_view text, const LogContext* context) {
    Write(LogType::Log, text, context);
}
void Log::Warning(std::string_view text, const LogContext* context) {
    Write(LogType::Warning, text, context);
}
void Log::Error(std::string_view text, const LogContext* context) {
    Write(LogType::Error, text, context);
}
void Log::Assert(std::string_view text, const LogContext* context) {
    Write(LogType::Assert, text, context);
}
void Log::Exception(const std::exception& error, const LogContext* context) {
    Write(LogType::Exception, error.what(), context);
}
void Log::Exception(std::string_view text, const LogContext* context) {
    Write(LogType::Exception, text, context);
}

void Log::CurrentException(const LogContext* context) {
    try {
        // Rethrows to recover the exception's type; with no exception being handled, this would
        // end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        Exception(e, context);
    } catch (...) {
        Exception(std::string_view("unknown exception"), context);
    }
}

LogStream& Log::threadedStream() {
    static LogStream stream;
    return stream;
}

void Log::SetEcho(bool echo) {
    EchoFlag().store(echo);
}

void Log::SetEchoLevel(LogLevel level) {
    EchoLevel().store(static_cast<int>(level));
}

std::string Log::StackTrace() {
    void* frames[32];
    const int count = backtrace(frames, 32);
    // The strings live in the same malloc block as the array, so one free releases them all. On
    // failure the pointer is null and the loop leaves the trace empty.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    // Skip this function and Log::Write.
    for (int i = 2; i < count && symbols; ++i) {
        out += Demangle(symbols.get()[i]);
        out += '\n';
    }
    return out;
}

}  // namespace engine
