#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "apps/relay/LogLine.h"

namespace relay {

// Where the relay's log lines go: each gets a UTC timestamp in front (`ts=...Z event=...`) and
// reaches the sink whole, one call per line, from whichever thread wrote it.
class RelayLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit RelayLog(Sink sink) : sink_(std::move(sink)) {}
    // Standard error.
    static RelayLog ToStandardError();
    // Nothing at all (benchmarks).
    static RelayLog Discarding();

    void Write(const LogLine& line);

private:
    std::mutex mutex_;
    Sink sink_;
};

}  // namespace relay
