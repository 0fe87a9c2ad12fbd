#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

// Records every log line while it lives; for tests that assert on log texts. Thread-safe.
class LogCapture {
public:
    LogCapture();
    // Records only the lines logged under `source` (an engine's tag: Engine::logSource()), so
    // engines running side by side each get their own lines.
    explicit LogCapture(LogSource::Tag source);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(LogType type) const;
    // Number of lines whose text is exactly `text`.
    int Count(std::string_view text) const;
    // Number of lines whose text contains `part`.
    int CountContaining(std::string_view part) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    LogStream::Id subscription_;
};

}  // namespace engine
