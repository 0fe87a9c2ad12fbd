/*
 * Collects the matching log lines under a mutex as they are logged, then moves them to an
 * unguarded list when a count is asked for, so the search runs without the lock.
 */
#include "apps/galley/player/LogWatch.h"

#include "engine/log/Log.h"

LogWatch::LogWatch(engine::LogSource::Tag source, std::string ignoredPrefix)
    : ignoredPrefix_(std::move(ignoredPrefix)) {
    subscription_ =
        engine::Log::threadedStream().Subscribe([this, source](const engine::LogEntry& entry) {
            if (entry.source != source || entry.text.starts_with(ignoredPrefix_)) return;
            std::lock_guard lock(mutex_);
            arrived_.push_back(entry.text);
        });
}

LogWatch::~LogWatch() {
    engine::Log::threadedStream().Unsubscribe(subscription_);
}

void LogWatch::Drain() {
    std::vector<std::string> arrived;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; the strings are moved to lines_ after it is released.
        arrived.swap(arrived_);
    }
    for (auto& line : arrived) lines_.push_back(std::move(line));
}

int LogWatch::CountContaining(std::string_view part) {
    Drain();
    int count = 0;
    for (const auto& line : lines_) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}
