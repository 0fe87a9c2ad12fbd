#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/events/Subscription.h"

namespace engine {

// A multicast delegate: subscribers are called in subscription order. A subscriber added while
// the delegate is being invoked is first called on the next invocation; one removed during an
// invocation is not called again. An exception from a subscriber ends the invocation and
// propagates to the caller, as with any call. Subscribe returns a handle that removes its
// subscriber when it goes; a copy of a delegate has the same subscribers but none of the handles.
template <class... Args>
class Delegate {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Delegate() = default;
    Delegate(const Delegate& other) : entries_(CopyOf(other.entries_)), lastId_(other.lastId_) {}
    Delegate& operator=(const Delegate& other) {
        if (this != &other) {
            entries_ = CopyOf(other.entries_);
            lastId_ = other.lastId_;
            link_.reset();  // the handles were for the replaced subscribers
        }
        return *this;
    }
    Delegate(Delegate&& other) noexcept
        : entries_(std::move(other.entries_)),
          lastId_(other.lastId_),
          link_(std::move(other.link_)) {
        if (link_) link_->delegate = this;
    }
    Delegate& operator=(Delegate&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            lastId_ = other.lastId_;
            link_ = std::move(other.link_);
            if (link_) link_->delegate = this;
        }
        return *this;
    }
    ~Delegate() = default;

    Id Add(Handler handler) {
        const Id id = ++lastId_;
        entries_.push_back(Entry{id, Share(std::move(handler))});
        return id;
    }
    // Subscribes `handler` for as long as the returned handle lives.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const Id id = Add(std::move(handler));
        if (!link_) {
            link_ = std::make_shared<detail::SubscriptionLink>(
                detail::SubscriptionLink{this, [](void* delegate, Id removed) {
                                             static_cast<Delegate*>(delegate)->Remove(removed);
                                         }});
        }
        return Subscription(link_, id);
    }
    Delegate& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }

    void Remove(Id id) {
        for (Entry& e : entries_) {
            if (e.id == id) e.handler.reset();
        }
        if (invoking_ == 0) Compact();
    }

    void Clear() {
        for (Entry& e : entries_) e.handler.reset();
        if (invoking_ == 0) entries_.clear();
    }

    void Invoke(Args... args) {
        InvokeWrapped([](auto&& call) { call(); }, args...);
    }

    // Invokes each subscriber through `wrap(call)`, e.g. to contain a failure per subscriber.
    template <class Wrap>
    void InvokeWrapped(Wrap&& wrap, Args... args) {
        if (entries_.empty()) return;
        // Index walk over the count at entry: appends during the call do not run now.
        const std::size_t count = entries_.size();
        ++invoking_;
        struct Leave {
            Delegate* d;
            ~Leave() {
                if (--d->invoking_ == 0) d->Compact();
            }
        } leave{this};
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].handler) {
                // The entry may be removed, or the list grow, while it runs: hold it meanwhile.
                // A shared handle is taken without allocating, where a copy of the handler would.
                const std::shared_ptr<const Handler> h = entries_[i].handler;
                wrap([&] { (*h)(args...); });
            }
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    bool empty() const {
        for (const Entry& e : entries_)
            if (e.handler) return false;
        return true;
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.handler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<const Handler> handler;  // null once removed, or if given empty
    };
    static std::shared_ptr<const Handler> Share(Handler handler) {
        if (!handler) return nullptr;
        return std::make_shared<const Handler>(std::move(handler));
    }
    // A copied delegate gets copies of the handlers, not handles onto the same ones, so that a
    // handler's own state is never shared between the two.
    static std::vector<Entry> CopyOf(const std::vector<Entry>& entries) {
        std::vector<Entry> copy;
        copy.reserve(entries.size());
        for (const Entry& e : entries)
            copy.push_back(Entry{e.id, e.handler ? Share(*e.handler) : nullptr});
        return copy;
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int invoking_ = 0;
    std::shared_ptr<detail::SubscriptionLink> link_;  // made on the first Subscribe
};

}  // namespace engine
