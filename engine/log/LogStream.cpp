#include "engine/log/LogStream.h"

namespace engine {

LogStream::Id LogStream::Subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    auto sub = std::make_shared<Subscription>();
    sub->id = ++lastId_;
    sub->handler = std::move(handler);
    subscriptions_.push_back(sub);
    return sub->id;
}

void LogStream::Unsubscribe(Id id) {
    std::shared_ptr<Subscription> sub;
    {
        std::lock_guard lock(mutex_);
        for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
            if ((*it)->id == id) {
                sub = *it;
                subscriptions_.erase(it);
                break;
            }
        }
    }
    if (!sub) return;
    // Wait for a delivery in progress on another thread, then make sure none starts.
    std::lock_guard running(sub->running);
    sub->active = false;
}

void LogStream::Deliver(const LogEntry& entry) {
    std::vector<std::shared_ptr<Subscription>> subs;
    {
        std::lock_guard lock(mutex_);
        subs = subscriptions_;
    }
    for (const auto& sub : subs) {
        std::lock_guard running(sub->running);
        if (!sub->active) continue;
        try {
            sub->handler(entry);
        } catch (...) {
            // A failing log handler must not fail the code that logged.
        }
    }
}

}  // namespace engine
