#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/log/LogEntry.h"

namespace engine {

// Delivers every log message to its subscribers on the thread that logged it. Loggers on several
// threads may deliver at once. Once Unsubscribe returns, the handler is not running on any other
// thread and is never called again, so its owner may be destroyed.
class LogStream {
public:
    using Handler = std::function<void(const LogEntry&)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler);
    void Unsubscribe(Id id);
    void Deliver(const LogEntry& entry);

private:
    struct Subscription {
        Id id;
        Handler handler;
        std::recursive_mutex running;  // held while the handler runs; recursive for nested logs
        bool active = true;
    };

    std::mutex mutex_;  // guards subscriptions_ and lastId_
    std::vector<std::shared_ptr<Subscription>> subscriptions_;
    Id lastId_ = 0;
};

}  // namespace engine
