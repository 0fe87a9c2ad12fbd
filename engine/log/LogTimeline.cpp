/*
 * Holds the latest stamp of each source in one process-wide map, which Log::Write reads for every
 * entry. A single mutex guards the map, and Find returns a copy, so nothing refers into it after
 * the lock is released.
 */
#include "engine/log/LogTimeline.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
struct Timeline {
    std::mutex mutex;
    std::unordered_map<LogSource::Tag, LogTimeline::Stamp> stamps;
};

Timeline& Instance() {
    static Timeline timeline;
    return timeline;
}
}  // namespace

void LogTimeline::Publish(LogSource::Tag source, double time) {
    if (source == LogSource::kNone) return;
    Timeline& t = Instance();
    std::lock_guard lock(t.mutex);
    // Creates the stamp on first use and changes only its time, so an earlier shutdown mark
    // survives.
    t.stamps[source].time = time;
}

void LogTimeline::MarkShuttingDown(LogSource::Tag source) {
    if (source == LogSource::kNone) return;
    Timeline& t = Instance();
    std::lock_guard lock(t.mutex);
    t.stamps[source].shuttingDown = true;
}

void LogTimeline::Forget(LogSource::Tag source) {
    Timeline& t = Instance();
    std::lock_guard lock(t.mutex);
    t.stamps.erase(source);
}

std::optional<LogTimeline::Stamp> LogTimeline::Find(LogSource::Tag source) {
    if (source == LogSource::kNone) return std::nullopt;
    Timeline& t = Instance();
    std::lock_guard lock(t.mutex);
    const auto it = t.stamps.find(source);
    if (it == t.stamps.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
