#pragma once

#include <optional>

#include "engine/log/LogSource.h"

namespace engine {

// What a log source's clock says, stamped on its lines: the game time and whether the source is
// shutting down. Sources publish it (an engine each frame); the log reads it for every line made
// under that source, on any thread. The log knows nothing of what a source is.
class LogTimeline {
public:
    struct Stamp {
        double time = 0.0;
        bool shuttingDown = false;
    };

    static void Publish(LogSource::Tag source, double time);
    // From now until Forget, the source's lines read as written during its shutdown.
    static void MarkShuttingDown(LogSource::Tag source);
    static void Forget(LogSource::Tag source);
    // Nothing for kNone or a source that never published.
    static std::optional<Stamp> Find(LogSource::Tag source);
};

}  // namespace engine
