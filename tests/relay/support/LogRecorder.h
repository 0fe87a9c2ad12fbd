#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "apps/relay/RelayLog.h"

namespace relay_test {

// Keeps every line a relay logs, for tests to wait on and search. Lines arrive on the relay's
// thread; the test reads them on its own.
class LogRecorder {
public:
    relay::RelayLog::Sink Sink() {
        return [this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
            changed_.notify_all();
        };
    }

    // Waits (at most a generous safety bound, so a broken relay fails instead of hanging) until
    // `count` lines hold every one of `parts`; true when they do.
    bool WaitFor(std::vector<std::string> parts, std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return CountLocked(parts) >= count; });
    }

    std::size_t Count(const std::vector<std::string>& parts) const {
        std::lock_guard lock(mutex_);
        return CountLocked(parts);
    }

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::size_t CountLocked(const std::vector<std::string>& parts) const {
        std::size_t n = 0;
        for (const auto& line : lines_) {
            bool all = true;
            for (const auto& part : parts) all = all && line.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

}  // namespace relay_test
