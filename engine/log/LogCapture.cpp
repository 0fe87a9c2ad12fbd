/*
 * Subscribes to the threaded log stream for its whole lifetime and keeps a copy of each entry
 * delivered, or only those of one source. Handlers run on the logging threads, so every access to
 * entries_ takes mutex_.
 */
#include "engine/log/LogCapture.h"

namespace engine {

LogCapture::LogCapture() {
    subscription_ = Log::threadedStream().Subscribe([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::LogCapture(LogSource::Tag source) {
    subscription_ = Log::threadedStream().Subscribe([this, source](const LogEntry& e) {
        // The tag was captured by value and does not change, so other sources' entries are dropped
        // without taking the lock.
        if (e.source != source) return;
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    // This may wait for a handler running on another thread, so mutex_ must not be held here: that
    // handler needs it to finish.
    Log::threadedStream().Unsubscribe(subscription_);
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::texts(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.type == type) out.push_back(e.text);
    return out;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& e : entries_) n += e.text == text ? 1 : 0;
    return n;
}

// With the texts "a", "ab" and "a", this gives 3 for "a" where Count gives 2. An empty part
// matches every entry.
int LogCapture::CountContaining(std::string_view part) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& e : entries_) n += e.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
