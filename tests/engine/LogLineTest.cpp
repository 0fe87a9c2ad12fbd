/*
 * Checks how a log entry becomes one printed line and how levels are mapped and parsed. The first
 * two tests feed hand-made values straight to the formatter, the level mapping and the parser. The
 * third goes end to end: lines logged around an engine's life, from the main thread, a worker and
 * a component being destroyed, are collected by a capture, then formatted and compared as whole
 * strings in order of arrival.
 */
#include "engine/log/LogLine.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"

using engine::LogEntry;
using engine::LogLevel;
using engine::LogLine;
using engine::LogType;

TEST(LogLine, PrintsTheGameTimeOrShutdownAndTheLevelBeforeTheText) {
    struct Case {
        LogEntry entry;
        const char* printed;
    };
    auto entry = [](LogType type, const char* text, const char* context, bool timed, double time,
                    bool shuttingDown) {
        LogEntry e;
        e.type = type;
        e.text = text;
        e.context = context;
        e.timed = timed;
        e.time = time;
        e.shuttingDown = shuttingDown;
        return e;
    };
    // Times print with three decimals, so 6.9333 becomes 6.933. Shutdown takes the place of the
    // time even though that entry is timed at 10.0, and an untimed entry prints its level alone.
    // Assert and Exception keep their own words here, although LevelOf counts both as Error.
    const Case cases[] = {
        {entry(LogType::Log, "Cooking Done", "", true, 6.9333, false), "[6.933 Info] Cooking Done"},
        {entry(LogType::Warning, "w", "Pot", true, 0.0, false), "[0.000 Warning] w @ Pot"},
        {entry(LogType::Error, "e", "", true, 125.5, false), "[125.500 Error] e"},
        {entry(LogType::Exception, "x", "", true, 1.0, false), "[1.000 Exception] x"},
        {entry(LogType::Assert, "a", "", true, 1.0, false), "[1.000 Assert] a"},
        {entry(LogType::Log, "On Destroy", "Tomato", true, 10.0, true),
         "[shutdown Info] On Destroy @ Tomato"},
        {entry(LogType::Log, "no engine", "", false, 0.0, false), "[Info] no engine"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogLine::Format(c.entry), c.printed);
}

TEST(LogLine, LevelsOrderPlainLinesWarningsAndFailures) {
    EXPECT_EQ(LogLine::LevelOf(LogType::Log), LogLevel::Info);
    EXPECT_EQ(LogLine::LevelOf(LogType::Warning), LogLevel::Warning);
    for (LogType type : {LogType::Error, LogType::Assert, LogType::Exception})
        EXPECT_EQ(LogLine::LevelOf(type), LogLevel::Error);
    EXPECT_EQ(LogLine::ParseLevel("info"), LogLevel::Info);
    EXPECT_EQ(LogLine::ParseLevel("warning"), LogLevel::Warning);
    EXPECT_EQ(LogLine::ParseLevel("error"), LogLevel::Error);
    // Parsing is exact: another case, a shortened or longer form and empty text all give no level
    // instead of falling back to a default.
    for (const char* name : {"", "Info", "debug", "warn", "errors"})
        EXPECT_FALSE(LogLine::ParseLevel(name)) << name;
}

namespace {
// Logs from its destroy step, as components that release something do.
class LogsOnDestroy : public engine::Component {
public:
    void OnDestroy() override { engine::Log::Info("released"); }
};
}  // namespace

TEST(LogLine, AnEnginesLinesCarryItsTimeOnAnyThreadAndItsShutdownReadsAsShutdown) {
    // Declared outside the engine's block so that it outlives the engine and still receives the
    // line logged during teardown.
    engine::LogCapture capture;
    {
        engine::Engine engine;
        engine.CreateGameObject("Holder").AddComponent<LogsOnDestroy>();
        engine::Log::Info("before the first frame");
        // Two frames of 0.25 add up to the 0.500 expected on the lines that follow.
        engine.Tick(0.25f);
        engine.Tick(0.25f);
        engine::Log::Info("after two frames");
        // Another thread under the engine's source, as a network client's receive thread.
        std::thread worker([&] {
            const engine::LogSource::Scope source(engine.logSource());
            engine::Log::Info("from the receive thread");
        });
        // Joined before the engine goes and with no further tick, so the worker's line has a fixed
        // place in the order and the same 0.500.
        worker.join();
    }
    // No engine is left at this point, so the entry is untimed and prints without a time.
    engine::Log::Info("outside");
    std::vector<std::string> printed;
    for (const auto& e : capture.entries()) printed.push_back(LogLine::Format(e));
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "[0.000 Info] before the first frame",
                           "[0.500 Info] after two frames",
                           "[0.500 Info] from the receive thread",
                           "[shutdown Info] released",
                           "[Info] outside",
                       }));
}
