#pragma once

// The engine a test steps, with the log lines it writes captured for the test to read.

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"

namespace galley_test {

// The base of the test fixtures. A fixture's own members go before the engine, which shuts down
// last; what must outlive the engine (an input its objects read, a journal they still write)
// belongs in a base listed before this one.
struct LoggedEngine {
    engine::Engine engine;
    engine::LogCapture log;
};

}  // namespace galley_test
