#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/LogSource.h"
#include "engine/log/LogStream.h"

// Counts the lines one engine logs that contain a text, for a player that waits for something to
// be said. Lines may be logged on any thread; they are counted on the main thread.
class LogWatch {
public:
    // Lines that begin with `ignoredPrefix` are not counted (the watcher's own lines).
    LogWatch(engine::LogSource::Tag source, std::string ignoredPrefix);
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Lines containing `part` logged since the watch began.
    int CountContaining(std::string_view part);

private:
    void Drain();

    std::string ignoredPrefix_;
    std::mutex mutex_;
    std::vector<std::string> arrived_;  // guarded by mutex_
    std::vector<std::string> lines_;    // main thread
    engine::LogStream::Id subscription_;
};
