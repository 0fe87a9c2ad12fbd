#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// How a subscription reaches its delegate. The delegate owns it, so it expires when the delegate
// goes, and a move of the delegate re-points it.
struct SubscriptionLink {
    void* delegate = nullptr;
    void (*remove)(void* delegate, std::uint64_t id) = nullptr;
};
}  // namespace detail

// One subscriber of a Delegate, removed when this handle goes (or on Reset): for hooks that must
// not outlive their subscriber, e.g. a component's handler held as a member. Movable, not
// copyable; safe when the delegate goes first (releasing then does nothing).
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionLink> link, std::uint64_t id)
        : link_(std::move(link)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : link_(std::move(other.link_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            link_ = std::move(other.link_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Removes the subscriber now; afterwards this handle holds nothing.
    void Reset() {
        if (auto link = link_.lock(); link && id_ != 0) link->remove(link->delegate, id_);
        link_.reset();
        id_ = 0;
    }

    // True while this handle holds a subscriber of a delegate that still exists.
    bool active() const { return id_ != 0 && !link_.expired(); }

private:
    std::weak_ptr<detail::SubscriptionLink> link_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
