#pragma once

#include <string>

namespace engine {

// What a log line may name as its context. The log sits below the engine's objects, so it knows
// them only through this face; `engine::Object` is the one implementation.
class LogContext {
public:
    virtual const std::string& name() const = 0;

protected:
    LogContext() = default;
    LogContext(const LogContext&) = default;
    LogContext& operator=(const LogContext&) = default;
    ~LogContext() = default;
};

}  // namespace engine
